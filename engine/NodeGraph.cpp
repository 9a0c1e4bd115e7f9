/*
 * Owns every processing node of an engine and runs the current distortion type's chain over each
 * channel of an oversampled block. prepare() builds one ChannelNodes set per channel, holding
 * pointers into the shared node states plus that channel's index; it also sizes two scratch
 * buffers and prepares the states. processChannels() calls runChainUpToFilter() for each channel,
 * where a switch on distortionType strings the nodes together, forking into the scratch buffers
 * and blending back through mixer 0. When the chain ends with the filter, the filter then runs
 * once for all channels.
 */
#include "engine/NodeGraph.h"

#include "core/DistortionType.h"

#include <algorithm>

namespace tollomar
{
// Members are built in declaration order, which fixes the order in which the nodes declare their
// parameters; indices 0 and 1 give the mixer pair distinct ids (DryWetMix_0, DryWetMix_1).
NodeGraph::NodeGraph (INodeParameterFactory& factory)
    : shapers { WaveshaperNodeState (factory, 0), WaveshaperNodeState (factory, 1) },
      crushers { BitcrushNodeState (factory, 0), BitcrushNodeState (factory, 1) },
      delay (factory),
      ringModulator (factory),
      mixers { MixerNodeState (factory, 0), MixerNodeState (factory, 1) },
      gain (factory),
      noise (factory),
      filter (factory)
{
}

void NodeGraph::prepare (const juce::dsp::ProcessSpec& nodeSpec)
{
    const auto numChannels = (int) nodeSpec.numChannels;

    // The node sets hold pointers into this object's states; NodeGraph is declared non-copyable
    // and non-moveable, so those pointers stay valid.
    channels.clear();
    channels.reserve ((size_t) numChannels);

    for (int channel = 0; channel < numChannels; ++channel)
    {
        ChannelNodes nodes { &shapers[0],
                             &shapers[1],
                             BitcrushNode (crushers[0]),
                             BitcrushNode (crushers[1]),
                             &delay,
                             (uint32_t) channel,
                             &ringModulator,
                             (uint32_t) channel,
                             MixerNode (mixers[0], (uint32_t) channel),
                             MixerNode (mixers[1], (uint32_t) channel),
                             &gain,
                             channel,
                             &noise,
                             &filter,
                             channel };
        channels.push_back (std::move (nodes));
    }

    // Scratch is sized to the node-rate block maximum; runChainUpToFilter() asserts that each
    // block fits.
    const auto scratchSize = (size_t) nodeSpec.maximumBlockSize;
    scratchStorageA.assign (scratchSize, 0.0);
    scratchStorageB.assign (scratchSize, 0.0);
    scratchA = { scratchStorageA.data(), scratchSize };
    scratchB = { scratchStorageB.data(), scratchSize };

    crushers[0].prepare (nodeSpec.sampleRate);
    crushers[1].prepare (nodeSpec.sampleRate);
    delay.prepare (nodeSpec.sampleRate, numChannels);
    ringModulator.prepare (nodeSpec.sampleRate, numChannels);
    // Each mixer state rebuilds one mono mixer per spec channel, matching the per-channel
    // MixerNode indices made above.
    mixers[0].prepare (nodeSpec);
    mixers[1].prepare (nodeSpec);
    gain.prepare (nodeSpec);
    filter.prepare (nodeSpec);
}

void NodeGraph::processChannels (double* const* samples, size_t numChannels, size_t numSamples) noexcept
{
    // Channels beyond the prepared node sets are left as they came.
    numChannels = std::min (numChannels, channels.size());

    auto filterDeferred = false;

    // Every channel runs the same type, so each call returns the same flag; with no channels the
    // flag stays false and the filter is skipped.
    for (size_t channel = 0; channel < numChannels; ++channel)
        filterDeferred = runChainUpToFilter (channels[channel], samples[channel], numSamples);

    // The filter node ends every chain that has one, so it can wait until every channel's chain
    // is done and then filter them all side by side.
    if (filterDeferred)
        filter.process (samples, numChannels, numSamples);
}

bool NodeGraph::runChainUpToFilter (ChannelNodes& nodes, double* x, size_t n) noexcept
{
    jassert (n <= scratchStorageA.size());

    // a and b are shared by all channels: each chain fills and consumes them within its own call.
    auto* a = scratchA.data;
    auto* b = scratchB.data;

    const auto copyTo = [x, n] (double* destination) { std::copy (x, x + n, destination); };
    const auto shaper0 = [&nodes] (double* s, size_t count) { nodes.shaper0->process (s, count); };
    const auto shaper1 = [&nodes] (double* s, size_t count) { nodes.shaper1->process (s, count); };
    const auto crusher0 = [&nodes] (double* s, size_t count) { nodes.crusher0.process (s, count); };
    const auto crusher1 = [&nodes] (double* s, size_t count) { nodes.crusher1.process (s, count); };
    const auto addNoise = [&nodes] (double* s, size_t count) { nodes.noise->process (s, count); };
    const auto ring = [&nodes] (double* s, size_t count) { nodes.ringModulator->process ((int) nodes.ringModulatorChannel, s, count); };
    const auto delayLine = [&nodes] (double* s, size_t count) { nodes.delay->process ((int) nodes.delayChannel, s, count); };
    const auto trim = [&nodes] (double* s, size_t count) { nodes.gain->process (nodes.gainChannel, s, count); };
    auto filterDeferred = false;
    const auto filterNode = [&filterDeferred] (double*, size_t) { filterDeferred = true; };
    // The blend writes straight into x and passes n as both counts; x has already been copied into
    // a and b, so overwriting the input loses nothing.
    const auto mix0 = [&nodes, x, n] (const double* dry, const double* wet) { nodes.mixer0.process (dry, n, wet, n, x); };

    // Chaos, Tune, Spin and Muffler share this chain; their configurations tell them apart.
    const auto crushedBlend = [&]
    {
        // The dry copy goes in a and the crushed copy in b; mixer 0 blends them back into x by its
        // DryWetMix_0 proportion.
        copyTo (a);
        copyTo (b);
        crusher0 (b, n);
        mix0 (a, b);
        filterNode (x, n);
    };

    // A value outside the enum's named cases falls to default and leaves x unchanged.
    switch ((DistortionType) distortionType)
    {
        case DistortionType::Harsh:
            shaper0 (x, n);
            shaper1 (x, n);
            break;

        case DistortionType::Clip:
        case DistortionType::Fold:
            shaper0 (x, n);
            break;

        case DistortionType::Sample_and_Hold:
            crusher0 (x, n);
            break;

        case DistortionType::Decay:
            addNoise (x, n);
            copyTo (a);
            copyTo (b);
            crusher0 (a, n);
            // Here the arguments swap roles: b is the untouched dry path and a the crushed wet
            // path.
            mix0 (b, a);
            crusher1 (x, n);
            filterNode (x, n);
            break;

        case DistortionType::Warble:
            ring (x, n);
            copyTo (a);
            copyTo (b);
            shaper0 (b, n);
            mix0 (a, b);
            shaper1 (x, n);
            filterNode (x, n);
            break;

        case DistortionType::Crush:
            addNoise (x, n);
            copyTo (a);
            copyTo (b);
            crusher0 (b, n);
            mix0 (a, b);
            crusher1 (x, n);
            shaper0 (x, n);
            trim (x, n);
            filterNode (x, n);
            break;

        case DistortionType::Foil:
            copyTo (a);
            copyTo (b);
            // Ring modulation and then the delay run on the wet copy only; the blended result is
            // then crushed and shaped in place.
            ring (b, n);
            delayLine (b, n);
            mix0 (a, b);
            crusher0 (x, n);
            shaper0 (x, n);
            break;

        case DistortionType::Drive:
            shaper0 (x, n);
            shaper1 (x, n);
            trim (x, n);
            break;

        case DistortionType::Flutter:
            copyTo (a);
            delayLine (a, n);
            copyTo (b);
            ring (b, n);
            // Both paths are processed here: the delayed copy feeds the mixer's dry side and the
            // ring-modulated copy its wet side, so a mix of 0 gives the delay alone.
            mix0 (a, b);
            break;

        case DistortionType::Smash:
            addNoise (x, n);
            shaper0 (x, n);
            copyTo (a);
            copyTo (b);
            crusher0 (b, n);
            mix0 (a, b);
            shaper1 (x, n);
            trim (x, n);
            break;

        case DistortionType::Chaos:
        case DistortionType::Tune:
        case DistortionType::Spin:
        case DistortionType::Muffler:
            crushedBlend();
            break;

        case DistortionType::Chip:
            addNoise (x, n);
            crusher0 (x, n);
            copyTo (a);
            copyTo (b);
            crusher1 (b, n);
            mix0 (a, b);
            break;

        case DistortionType::Math:
            ring (x, n);
            crusher0 (x, n);
            shaper0 (x, n);
            // The flag only marks the chain; the filter runs later in processChannels() on all
            // channels together.
            filterNode (x, n);
            break;

        case DistortionType::Fuzz_Drive:
            addNoise (x, n);
            shaper0 (x, n);
            shaper1 (x, n);
            trim (x, n);
            break;

        case DistortionType::Crust:
            copyTo (a);
            copyTo (b);
            delayLine (b, n);
            mix0 (a, b);
            shaper0 (x, n);
            break;

        case DistortionType::Thunk:
            shaper0 (x, n);
            trim (x, n);
            copyTo (a);
            copyTo (b);
            crusher0 (b, n);
            mix0 (a, b);
            shaper1 (x, n);
            filterNode (x, n);
            break;

        default:
            break;
    }

    return filterDeferred;
}
} // namespace tollomar
