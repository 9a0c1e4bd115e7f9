/*
 * Provides a fractional delay of up to 500 samples per channel. DelayNodeState owns one
 * DelayChannel per channel and passes every DelayLength change to each, which glides to it over 50
 * ms. prepare() rebuilds the channels for the rate and channel count and gives them the current
 * length, so it must run before process(). process() checks the channel index only in debug
 * builds.
 */
#include "engine/DelayNodeState.h"

#include <algorithm>
#include <cmath>

namespace tollomar
{

namespace
{
constexpr float maximumLengthSamples = 500.0f;
constexpr double lengthGlideSeconds = 0.05;
constexpr double bufferSeconds = 1.0;
constexpr int extraBufferSamples = 2; // the interpolation reads one sample beyond the delay
constexpr size_t initialBufferSize = 4;
} // namespace

DelayChannel::DelayChannel()
    : buffer (initialBufferSize, 0.0)
{
}

void DelayChannel::prepare (double sampleRate)
{
    // At 48000 Hz, 48002 samples round up to 65536, so the mask is 65535 and indices wrap with a
    // single AND.
    const auto size = juce::nextPowerOfTwo (static_cast<int> (sampleRate * bufferSeconds) + extraBufferSamples);
    buffer.assign (static_cast<size_t> (size), 0.0);
    mask = static_cast<uint32_t> (size - 1);
    writeIndex = 0;
    // The glide length in samples, for example 2400 at 48000 Hz.
    length.reset (static_cast<int> (std::floor (lengthGlideSeconds * sampleRate)));
}

void DelayChannel::process (double* samples, size_t count) noexcept
{
    // Never read further back than the line holds, whatever length arrives.
    const auto longestLength = static_cast<double> (mask - 1);

    for (size_t i = 0; i < count; ++i)
    {
        const auto w = writeIndex;
        writeIndex = w + 1;
        // The newest sample is written at w + 1 before reading, so a delay of 0 returns the input
        // unchanged.
        buffer[(w + 1) & mask] = samples[i];

        auto d = length.getNextValue();
        d = d >= 0.0 ? std::min (d, longestLength) : 0.0; // NaN reads the newest sample
        const auto whole = static_cast<uint32_t> (d);
        const auto fraction = d - static_cast<double> (whole);
        // Interpolates linearly between the samples whole and whole + 1 back; for example, d =
        // 2.25 weights them 0.75 and 0.25.
        const auto newer = buffer[(w + 1 - whole) & mask];
        const auto older = buffer[(w - whole) & mask];
        samples[i] = newer + fraction * (older - newer);
    }
}

//==============================================================================
DelayNodeState::DelayNodeState (INodeParameterFactory& factory)
{
    factory.createModulatedParameter ("DelayLength", { 0.0f, maximumLengthSamples, 0.0f, 1.0f }, 0.0f,
                                      [this] (float v)
                                      {
                                          length = static_cast<double> (v);
                                          // Only the channels that exist now are updated; channels
                                          // built later get the stored length from prepare().
                                          for (auto& channel : channels)
                                              channel->setTargetLength (length);
                                      });
}

void DelayNodeState::prepare (double newSampleRate, int numChannels)
{
    // Channels are recreated rather than reset, so delay history is cleared on every prepare().
    channels.clear();
    for (int i = 0; i < numChannels; ++i)
        channels.push_back (std::make_unique<DelayChannel>());

    sampleRate = newSampleRate;

    for (auto& channel : channels)
        channel->prepare (sampleRate);

    for (auto& channel : channels)
        channel->setTargetLength (length);
}

void DelayNodeState::process (int channel, double* samples, size_t count) noexcept
{
    jassert (channel >= 0 && static_cast<size_t> (channel) < channels.size());
    channels[static_cast<size_t> (channel)]->process (samples, count);
}

} // namespace tollomar
