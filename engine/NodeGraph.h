#pragma once

#include "engine/BitcrushNodeState.h"
#include "engine/ChannelNodes.h"
#include "engine/DelayNodeState.h"
#include "engine/FilterNodeState.h"
#include "engine/GainNodeState.h"
#include "engine/MixerNodeState.h"
#include "engine/NoiseNodeState.h"
#include "engine/RingModulatorNodeState.h"
#include "engine/WaveshaperNodeState.h"

#include <vector>

namespace tollomar
{
class INodeParameterFactory;

/** The node states of one engine, the per-channel node sets that the type chains run on, the
    scratch copies of the forked chains and the current distortion type. */
class NodeGraph
{
public:
    /** A non-owning view of doubles. */
    struct SampleView
    {
        double* data = nullptr;
        uint64_t size = 0;
    };

    /** Builds the node states in their fixed order; each declares its parameters at once. */
    explicit NodeGraph (INodeParameterFactory& factory);

    /** Prepares the node states at the node rate and rebuilds the per-channel node sets and the
        scratch storage for blocks of up to spec.maximumBlockSize node-rate samples. */
    void prepare (const juce::dsp::ProcessSpec& nodeSpec);

    /** Runs the chain of the current type on the first numChannels channels of the oversampled
        block, in place, samples[c] for channel c; channels beyond the prepared ones run nothing.
        Each channel sounds as if it ran its chain alone; the filter node that ends several
        chains runs all channels side by side. A type outside 0..19 runs nothing. */
    void processChannels (double* const* samples, size_t numChannels, size_t numSamples) noexcept;

    WaveshaperNodeState shapers[2];
    BitcrushNodeState crushers[2];
    DelayNodeState delay;
    RingModulatorNodeState ringModulator;
    MixerNodeState mixers[2];
    GainNodeState gain;
    NoiseNodeState noise;
    FilterNodeState filter;

    std::vector<ChannelNodes> channels;
    SampleView scratchA, scratchB;
    std::vector<double> scratchStorageA, scratchStorageB;
    int32_t distortionType = 0;

private:
    /** Runs the chain on one channel, stopping short of the filter node that ends some chains;
        returns true where it did. */
    bool runChainUpToFilter (ChannelNodes& nodes, double* samples, size_t numSamples) noexcept;

    JUCE_DECLARE_NON_COPYABLE (NodeGraph)
    JUCE_DECLARE_NON_MOVEABLE (NodeGraph)
};
} // namespace tollomar
