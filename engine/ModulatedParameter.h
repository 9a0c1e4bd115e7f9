#pragma once

#include "core/exl/ParameterDirector.h"
#include "engine/ModulationSource.h"

#include <array>
#include <cstdint>
#include <functional>

namespace tollomar
{

/** One continuous engine-internal parameter and its six modulation depths.

    The parameter's own (base) value and its depths arrive through dispatch; once per block the
    modulation pass calls update(), which delivers
        base + range width * sum (source[i] * depth[i]),
    snapped and held inside the range, to the owner's callback whenever the base, a depth, or
    (with any depth non-zero) any source changed. Every recompute starts again from the base.
*/
class ModulatedParameter
{
public:
    /** Declares the parameter (id, range, plain default) and its six depth companions
        (id + "_" + source name, -1..1, default 0) into the director.
    */
    ModulatedParameter (exl::ParameterDirector& director,
                        const juce::String& id,
                        const juce::NormalisableRange<float>& range,
                        float defaultValue,
                        const std::function<void (float)>& onValue);

    /** The base callback: records the dispatched plain value for the next recompute. */
    void setBaseValue (float newBaseValue) noexcept;

    /** The depth callback of one source: records the depth (-1..1) for the next recompute. */
    void setDepth (ModulationSource source, float newDepth) noexcept;

    /** True when the next modulation pass must recompute this parameter: its base or a depth
        changed, or any source changed while any of its depths is non-zero.
    */
    bool needsUpdate (uint32_t changedSources) const noexcept;

    /** Recomputes and delivers the modulated value when needsUpdate(); otherwise does nothing.
        Non-finite sources count as 0, and a non-finite result is never delivered (the owner
        keeps its last good value).
    */
    void update (const ModulationSourceValues& sources, uint32_t changedSources) noexcept;

    /** The modulated value for these sources: the sum, rounded to single precision, snapped with
        the range's legal-value rule; NaN when the sum is not finite.
    */
    float computeValue (const ModulationSourceValues& sources) const noexcept;

    const juce::String& getId() const noexcept { return id; }
    const juce::NormalisableRange<float>& getRange() const noexcept { return range; }
    float getBaseValue() const noexcept { return baseValue; }
    double getDepth (ModulationSource source) const noexcept { return depths[toIndex (source)]; }
    uint32_t getActiveSources() const noexcept { return activeSources; }
    uint32_t getChangedDepths() const noexcept { return changedDepths; }
    bool isDirty() const noexcept { return dirty; }

private:
    std::function<void (float)> onValue;
    bool dirty = false;
    float baseValue = 0.0f;
    juce::NormalisableRange<float> range;
    juce::String id;
    uint32_t changedDepths = 0;
    uint32_t activeSources = 0;
    std::array<double, numModulationSources> depths {};

    JUCE_DECLARE_NON_COPYABLE (ModulatedParameter)
};

} // namespace tollomar
