#pragma once

#include "core/INodeParameterFactory.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace tollomar
{

/** One channel's delay line: linear interpolation, output only the delayed signal, no feedback.
    The delay length glides linearly (50 ms) to its target.
*/
class DelayChannel
{
public:
    DelayChannel();

    /** Sizes the line for at least one second plus two samples at the node rate in Hz, clears it
        and sets the 50 ms glide (jumping to the current target).
    */
    void prepare (double sampleRate);

    /** Sets the delay to glide to, in samples at the node rate. */
    void setTargetLength (double lengthSamples) noexcept { length.setTargetValue (lengthSamples); }

    /** Writes each sample, then replaces it with the signal the current delay back. */
    void process (double* samples, size_t count) noexcept;

    double getCurrentLength() const noexcept { return length.getCurrentValue(); }
    size_t getBufferSize() const noexcept { return buffer.size(); }

private:
    uint32_t writeIndex = 0;
    uint32_t mask = 3;
    std::vector<double> buffer;
    juce::SmoothedValue<double, juce::ValueSmoothingTypes::Linear> length;
};

/** The delay node of a distortion engine: "DelayLength" (0..500 samples at the node rate, not
    milliseconds) and one delay line per channel.
*/
class DelayNodeState
{
public:
    explicit DelayNodeState (INodeParameterFactory& factory);

    /** Rebuilds one delay line per channel at the node rate in Hz; a non-zero length glides in
        from 0 over 50 ms.
    */
    void prepare (double sampleRate, int numChannels);

    /** Runs channel's delay line over count samples in place. */
    void process (int channel, double* samples, size_t count) noexcept;

    DelayChannel& getChannel (size_t channel) noexcept { return *channels[channel]; }
    size_t getNumChannels() const noexcept { return channels.size(); }
    double getLength() const noexcept { return length; }
    double getSampleRate() const noexcept { return sampleRate; }

private:
    std::vector<std::unique_ptr<DelayChannel>> channels;
    double sampleRate = 1.0;
    double length = 500.0;
};

} // namespace tollomar
