#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace tollomar
{

/** The six modulation sources of a distortion engine. The index is also the source's bit in
    changed-source masks and the order of a modulated parameter's depth companions.
*/
enum class ModulationSource : uint32_t
{
    ParamX = 0,
    ParamY = 1,
    CutoffLow = 2,
    CutoffHigh = 3,
    Lfo = 4,
    Env = 5
};

inline constexpr size_t numModulationSources = 6;

/** Source values, nominally 0..1, indexed by ModulationSource. */
using ModulationSourceValues = std::array<double, numModulationSources>;

/** The names used in depth ids ("ShaperDrive_0_Lfo") and depth parameter names. */
inline constexpr std::array<const char*, numModulationSources> modulationSourceNames {
    "ParamX", "ParamY", "CutoffLow", "CutoffHigh", "Lfo", "Env"
};

constexpr size_t toIndex (ModulationSource source) noexcept { return static_cast<size_t> (source); }

constexpr uint32_t toBit (ModulationSource source) noexcept { return 1u << static_cast<uint32_t> (source); }

/** Stores a new source value and sets the source's bit in changedSources, but only when it differs
    from the stored value (exact comparison after widening; NaN always differs).
*/
inline void updateModulationSource (ModulationSourceValues& sources,
                                    uint32_t& changedSources,
                                    ModulationSource source,
                                    double newValue) noexcept
{
    auto& stored = sources[toIndex (source)];
    if (stored == newValue)
        return;

    stored = newValue;
    changedSources |= toBit (source);
}

} // namespace tollomar
