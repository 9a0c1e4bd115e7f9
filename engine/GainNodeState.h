#pragma once

#include "core/INodeParameterFactory.h"

#include <juce_dsp/juce_dsp.h>

#include <memory>
#include <vector>

namespace tollomar
{

/** A level trim: "GainAmount" (-20..20 dB), applied per channel without smoothing. */
class GainNodeState
{
public:
    explicit GainNodeState (INodeParameterFactory& factory);

    /** Rebuilds one gain per channel of the node spec at the current level. */
    void prepare (const juce::dsp::ProcessSpec& spec);

    /** Multiplies count samples of channel in place by 10^(gain dB / 20). */
    void process (int channel, double* samples, size_t count) noexcept;

    float getGainDecibels() const noexcept { return gainDb; }
    size_t getNumChannels() const noexcept { return gains.size(); }

private:
    std::vector<std::unique_ptr<juce::dsp::Gain<double>>> gains;
    float gainDb = 0.0f;
};

} // namespace tollomar
