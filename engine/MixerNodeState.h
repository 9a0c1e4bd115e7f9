#pragma once

#include "core/INodeParameterFactory.h"

#include <juce_dsp/juce_dsp.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace tollomar
{

/** The blend of a forked chain's two paths: one mono dry/wet mixer per channel, all following the
    "DryWetMix_i" parameter (0 dry .. 1 wet, ramped by the framework over 50 ms).
*/
class MixerNodeState
{
public:
    MixerNodeState (INodeParameterFactory& factory, const int& index);

    /** Rebuilds one mixer per channel of the node spec (node rate, twice the host block size). */
    void prepare (const juce::dsp::ProcessSpec& spec);

    /** The wet proportion as last set, not clamped. */
    float getMix() const noexcept { return mix; }
    size_t getNumChannels() const noexcept { return mixers.size(); }
    juce::dsp::DryWetMixer<double>& getMixer (size_t channel) noexcept { return *mixers[channel]; }

private:
    float mix = 0.0f;
    std::vector<std::unique_ptr<juce::dsp::DryWetMixer<double>>> mixers;
};

/** One channel's handle on a MixerNodeState. */
class MixerNode
{
public:
    MixerNode (MixerNodeState& state, uint32_t channel);

    /** Writes (1 - m) * dry + m * wet into out, m being the channel mixer's ramped wet proportion.
        All three blocks have the same length (at most the prepared block size); out may be dry
        or wet itself.
    */
    void process (const double* dry, size_t dryCount, const double* wet, size_t wetCount, double* out) noexcept;

private:
    MixerNodeState* state;
    uint32_t channel;
};

} // namespace tollomar
