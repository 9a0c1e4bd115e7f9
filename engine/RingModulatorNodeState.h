#pragma once

#include "core/INodeParameterFactory.h"
#include "engine/exl/dsp/Lfo.h"

#include <memory>
#include <vector>

namespace tollomar
{

/** One channel's ring modulator: the signal times a parabolic LFO carrier times a depth that
    glides linearly over 50 ms.
*/
class RingModulatorChannel
{
public:
    RingModulatorChannel();

    /** Restarts the carrier at phase 0 at the node rate in Hz with the given frequency in Hz, and
        sets the depth (0..1) without a glide.
    */
    void prepare (double sampleRate, double depth, double frequencyHz) noexcept;

    void setDepth (double newDepth) noexcept { depth.setTargetValue (newDepth); }
    void setFrequency (double frequencyHz) noexcept { carrier.setFrequency (frequencyHz); }

    /** Multiplies count samples in place by carrier times depth. */
    void process (double* samples, size_t count) noexcept;

    double getCurrentDepth() const noexcept { return depth.getCurrentValue(); }

private:
    juce::SmoothedValue<double, juce::ValueSmoothingTypes::Linear> depth;
    exl::dsp::Lfo carrier { exl::dsp::Lfo::Parabolic };
};

/** The ring modulator node of a distortion engine: "RingModFrequency" (0.01..5000 Hz on the
    perceptual frequency law) and "RingModDepth" (0..1), one carrier per channel.
*/
class RingModulatorNodeState
{
public:
    explicit RingModulatorNodeState (INodeParameterFactory& factory);

    /** Rebuilds one carrier per channel at the node rate in Hz. */
    void prepare (double sampleRate, int numChannels);

    /** Runs channel's ring modulator over count samples in place. */
    void process (int channel, double* samples, size_t count) noexcept;

    RingModulatorChannel& getChannel (size_t channel) noexcept { return *channels[channel]; }
    size_t getNumChannels() const noexcept { return channels.size(); }
    float getFrequency() const noexcept { return frequency; }
    double getDepth() const noexcept { return depth; }

private:
    float frequency = 1.0f;
    double depth = 1.0;
    std::vector<std::unique_ptr<RingModulatorChannel>> channels;
};

} // namespace tollomar
