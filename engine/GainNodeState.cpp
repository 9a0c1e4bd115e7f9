/*
 * Applies the "GainAmount" level in dB to each channel through one juce::dsp::Gain per channel.
 * process updates a channel's gain only when the stored level differs.
 */
#include "engine/GainNodeState.h"

namespace tollomar
{

namespace
{
// The range is ±20 dB, so 20 dB multiplies by 10 and -20 dB by 0.1.
constexpr float minimumGainDb = -20.0f;
constexpr float maximumGainDb = 20.0f;
} // namespace

GainNodeState::GainNodeState (INodeParameterFactory& factory)
{
    factory.createModulatedParameter ("GainAmount", { minimumGainDb, maximumGainDb, 0.0f, 1.0f }, 0.0f,
                                      [this] (float v) { gainDb = v; });
}

void GainNodeState::prepare (const juce::dsp::ProcessSpec& spec)
{
    gains.clear();
    for (uint32_t channel = 0; channel < spec.numChannels; ++channel)
    {
        // The ramp stays at 0 s: every change applies from the next sample.
        auto gain = std::make_unique<juce::dsp::Gain<double>>();
        gain->prepare (spec);
        // Each new gain starts at the current level, so the first block is already at the right
        // gain.
        gain->setGainDecibels (static_cast<double> (gainDb));
        gains.push_back (std::move (gain));
    }
}

void GainNodeState::process (int channel, double* samples, size_t count) noexcept
{
    jassert (channel >= 0 && static_cast<size_t> (channel) < gains.size());
    auto& gain = *gains[static_cast<size_t> (channel)];

    // The level is compared in double, so an unchanged level leaves the gain untouched.
    if (gain.getGainDecibels() != static_cast<double> (gainDb))
        gain.setGainDecibels (static_cast<double> (gainDb));

    for (size_t i = 0; i < count; ++i)
        samples[i] = gain.processSample (samples[i]);
}

} // namespace tollomar
