/*
 * Ring-modulates each channel of a node by multiplying every sample by a parabolic LFO carrier
 * value and by a depth that glides linearly. The node registers two modulated parameters whose
 * callbacks store the new value and forward it to every channel built so far. prepare() rebuilds
 * the channels from those stored values, so a value set before preparation is still applied.
 * process() needs a prior prepare() that built at least channel + 1 channels.
 */
#include "engine/RingModulatorNodeState.h"

#include "core/exl/ParameterRanges.h"

#include <cmath>

namespace tollomar
{

namespace
{
constexpr float minimumFrequencyHz = 0.01f;
constexpr float maximumFrequencyHz = 5000.0f;
constexpr float defaultFrequencyHz = 1.0f;
constexpr double depthGlideSeconds = 0.05;
} // namespace

RingModulatorChannel::RingModulatorChannel() = default;

void RingModulatorChannel::prepare (double sampleRate, double initialDepth, double frequencyHz) noexcept
{
    // The glide length in samples is 0.05 s times the rate, rounded down; at 48000 Hz that is 2400
    // steps. Setting current and target after the reset makes the depth start at initialDepth with
    // no glide.
    depth.reset (static_cast<int> (std::floor (depthGlideSeconds * sampleRate)));
    depth.setCurrentAndTargetValue (initialDepth);
    carrier.prepare (sampleRate);
    carrier.setFrequency (frequencyHz);
}

void RingModulatorChannel::process (double* samples, size_t count) noexcept
{
    for (size_t i = 0; i < count; ++i)
    {
        // The carrier value is rounded to float precision and widened back, so only float
        // precision of the carrier enters the product.
        const auto k = static_cast<double> (static_cast<float> (carrier.getNextValue()));
        const auto g = depth.getNextValue();
        // Carrier and depth are multiplied first and the sample last; floating-point results
        // depend on this grouping.
        samples[i] = (k * g) * samples[i];
    }
}

//==============================================================================
RingModulatorNodeState::RingModulatorNodeState (INodeParameterFactory& factory)
{
    // The callback keeps the frequency for the next prepare() and retunes every existing carrier
    // at once, with no glide.
    factory.createModulatedParameter ("RingModFrequency",
                                      exl::ParameterRanges<float>::CreateFrequencyRange (minimumFrequencyHz, maximumFrequencyHz),
                                      defaultFrequencyHz,
                                      [this] (float v)
                                      {
                                          frequency = v;
                                          for (auto& channel : channels)
                                              channel->setFrequency (static_cast<double> (v));
                                      });

    // Unlike the frequency, a depth change glides: setDepth() only sets the smoothed value's
    // target.
    factory.createModulatedParameter ("RingModDepth", { 0.0f, 1.0f, 0.0f, 1.0f }, 1.0f,
                                      [this] (float v)
                                      {
                                          depth = static_cast<double> (v);
                                          for (auto& channel : channels)
                                              channel->setDepth (depth);
                                      });
}

void RingModulatorNodeState::prepare (double sampleRate, int numChannels)
{
    // Old channels are discarded, so every carrier restarts and every depth glide is dropped.
    channels.clear();
    for (int i = 0; i < numChannels; ++i)
        channels.push_back (std::make_unique<RingModulatorChannel>());

    for (auto& channel : channels)
        channel->prepare (sampleRate, depth, static_cast<double> (frequency));
}

void RingModulatorNodeState::process (int channel, double* samples, size_t count) noexcept
{
    // Only a debug build checks the index; it must be below the channel count of the last
    // prepare().
    jassert (channel >= 0 && static_cast<size_t> (channel) < channels.size());
    channels[static_cast<size_t> (channel)]->process (samples, count);
}

} // namespace tollomar
