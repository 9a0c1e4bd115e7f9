/*
 * Turns one plain parameter and six depth parameters into a modulated value. The constructor
 * declares all seven into the director and routes their change callbacks to setBaseValue() and
 * setDepth(), which only record values and raise the dirty, changedDepths and activeSources flags.
 * Once per block, update() asks needsUpdate() whether anything relevant moved. If so,
 * computeValue() rebuilds the value from the base, the flags are cleared and the value is
 * forwarded to onValue.
 */
#include "engine/ModulatedParameter.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tollomar
{

namespace
{
constexpr float minimumDepth = -1.0f;
constexpr float maximumDepth = 1.0f;
} // namespace

ModulatedParameter::ModulatedParameter (exl::ParameterDirector& director,
                                        const juce::String& parameterId,
                                        const juce::NormalisableRange<float>& parameterRange,
                                        float defaultValue,
                                        const std::function<void (float)>& callback)
    : onValue (callback), range (parameterRange), id (parameterId)
{
    auto* base = director.addFloat (id, range, defaultValue);
    base->onChange = [this] (float value) { setBaseValue (value); };

    // The loop index becomes the source, so the depth companions are declared, and routed, in
    // ModulationSource order.
    for (size_t i = 0; i < numModulationSources; ++i)
    {
        const juce::String sourceName (modulationSourceNames[i]);
        auto* depth = director.addFloat (id + "_" + sourceName,
                                         juce::NormalisableRange<float> (minimumDepth, maximumDepth, 0.0f, 1.0f),
                                         0.0f);
        depth->name = sourceName;
        depth->onChange = [this, source = static_cast<ModulationSource> (i)] (float value) { setDepth (source, value); };
    }
}

void ModulatedParameter::setBaseValue (float newBaseValue) noexcept
{
    baseValue = newBaseValue;
    dirty = true;
}

void ModulatedParameter::setDepth (ModulationSource source, float newDepth) noexcept
{
    const auto index = toIndex (source);
    depths[index] = static_cast<double> (newDepth);
    changedDepths |= toBit (source);

    // Only an exact zero clears the bit, so a parameter whose depths are all 0 ignores source
    // changes.
    if (newDepth == 0.0f)
        activeSources &= ~toBit (source);
    else
        activeSources |= toBit (source); // NaN counts as non-zero
}

bool ModulatedParameter::needsUpdate (uint32_t changedSources) const noexcept
{
    // Any changed source recomputes a parameter with any active depth, not only the sources it
    // follows: cheap (the result is the same) and it keeps every delivery in step with the sources.
    return (activeSources * changedSources) != 0 || dirty || changedDepths != 0;
}

float ModulatedParameter::computeValue (const ModulationSourceValues& sources) const noexcept
{
    const auto start = range.start;
    const auto end = range.end;
    // An inverted range gives a span of 0, leaving only the base. Example: range 0..1, base 0.5,
    // Lfo 0.8 at depth 0.5 gives 0.5 + 0.8 * 0.5 * 1 = 0.9.
    const auto span = static_cast<double> (std::max (end, start) - start);

    auto sum = static_cast<double> (baseValue);
    for (size_t i = 0; i < numModulationSources; ++i)
    {
        const auto source = std::isfinite (sources[i]) ? sources[i] : 0.0;
        sum += source * depths[i] * span;
    }

    const auto rounded = static_cast<float> (sum);
    if (! std::isfinite (rounded))
        return std::numeric_limits<float>::quiet_NaN();

    return range.snapToLegalValue (rounded);
}

void ModulatedParameter::update (const ModulationSourceValues& sources, uint32_t changedSources) noexcept
{
    if (! needsUpdate (changedSources))
        return;

    const auto value = computeValue (sources);
    // The flags clear even when the result is not finite, so that change is consumed without a
    // delivery.
    dirty = false;
    changedDepths = 0;

    if (onValue && std::isfinite (value))
        onValue (value);
}

} // namespace tollomar
