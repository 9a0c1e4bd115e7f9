/*
 * Runs one engine's audio path. The constructor builds the node graph and modulators with a
 * factory over a parameter director, then calls createParameters with that director, then builds
 * the configuration loader. prepare sets the modulators and limiter at the host rate, and the
 * oversampler, node graph and dry/wet mixer at twice the rate and block size. process cuts a host
 * block into pieces no longer than the prepared block size. For each piece it advances the
 * modulators, applies parameter changes and modulation, upsamples, keeps the dry signal, runs the
 * chains, mixes the wet signal, downsamples and limits. changedSources gathers source changes from
 * the setters and the modulators, and is cleared after each piece.
 */
#include "engine/DistortionEngine.h"

#include "core/EmbeddedConfigLoader.h"
#include "core/FrequencyRange.h"
#include "core/exl/ParameterDirector.h"

#include <algorithm>

namespace tollomar
{
namespace
{
// The exponent 1 gives 1 << 1 = 2, which matches the two-times oversampler used below.
constexpr size_t oversamplingFactorExponent = 1; // 2x
constexpr int oversamplingFactor = 1 << oversamplingFactorExponent;
constexpr double limiterThresholdDb = 0.0;
} // namespace

DistortionEngine::DistortionEngine()
{
    exl::ParameterDirector director;
    ParameterManager::Factory factory (director, parameterManager);

    nodeGraph = std::make_unique<NodeGraph> (factory);
    modulators = std::make_unique<Modulators> (factory);

    parameterManager.createParameters (director);

    configLoader = std::make_unique<EmbeddedConfigLoader> (parameterManager);
}

DistortionEngine::~DistortionEngine() = default;

void DistortionEngine::prepare (const juce::dsp::ProcessSpec& spec)
{
    const auto numChannels = (size_t) spec.numChannels;
    // The node spec doubles both rate and block size. For example, 48000 Hz and 512 samples become
    // 96000 Hz and 1024 samples.
    const juce::dsp::ProcessSpec nodeSpec { spec.sampleRate * oversamplingFactor,
                                            spec.maximumBlockSize * (juce::uint32) oversamplingFactor,
                                            spec.numChannels };

    modulators->prepare (spec.sampleRate);

    // Each prepared channel gets one pointer slot. processPiece reads the size as the prepared
    // channel count and refills the slots for every piece.
    channelPointers.assign (numChannels, nullptr);

    // The oversampler is rebuilt on every prepare and sized for the host block size, not the node
    // block size.
    oversampling = std::make_unique<TwoTimesOversampler>();
    oversampling->prepare (numChannels, (size_t) spec.maximumBlockSize);

    nodeGraph->prepare (nodeSpec);

    dryWetMixer.prepare (nodeSpec);

    limiter.prepare (spec);
    limiter.setThreshold (limiterThresholdDb);

    // Set last. process treats a value of 0 as not yet prepared.
    maximumBlockSize = (int) spec.maximumBlockSize;
}

void DistortionEngine::process (juce::AudioBuffer<double>& buffer) noexcept
{
    // A block without channels carries no time for the modulators to follow: like a disabled
    // engine, leave everything, source changes included, for the next block that has audio.
    if (! enabled || buffer.getNumChannels() == 0)
        return;

    if (oversampling == nullptr || maximumBlockSize <= 0)
    {
        jassertfalse; // processed before prepare
        return;
    }

    // A host block longer than prepared is run as several engine blocks, each within the
    // oversampler's and the scratch buffers' capacity.
    const auto totalSamples = buffer.getNumSamples();
    // Because this is a do-while loop, a block of zero samples still runs one piece with
    // numSamples 0. That piece dispatches parameter changes and clears changedSources.
    auto start = 0;

    do
    {
        // For example, 1000 samples with a maximum of 512 run as pieces of 512 and 488 samples.
        const auto numSamples = std::min (maximumBlockSize, totalSamples - start);
        processPiece (buffer, start, numSamples);
        start += numSamples;
    } while (start < totalSamples);
}

void DistortionEngine::processPiece (juce::AudioBuffer<double>& buffer, int startSample, int numSamples) noexcept
{
    const auto preparedChannels = channelPointers.size();
    // Channels beyond the prepared count are excluded from the block and keep their input.
    const auto numChannels = std::min ((size_t) buffer.getNumChannels(), preparedChannels);

    // The envelope follower reads only channel 0, at the host rate, before upsampling.
    const double* envelopeInput = buffer.getNumChannels() > 0 ? buffer.getReadPointer (0, startSample) : nullptr;
    modulators->process (envelopeInput, numSamples, sources, changedSources);

    // Host parameter changes are dispatched first. Then the sources gathered for this piece are
    // applied as modulation.
    parameterManager.dispatchParameterChanges();
    parameterManager.applyModulation (sources, changedSources);

    // The block is this piece's window into the buffer, cut to the channels that are processed.
    auto block = juce::dsp::AudioBlock<double> (buffer).getSubsetChannelBlock (0, numChannels).getSubBlock ((size_t) startSample, (size_t) numSamples);

    // Reached when the engine was prepared with no channels. Modulation has already been applied,
    // so the change flags are cleared here as well.
    if (numChannels == 0)
    {
        changedSources = 0;
        return;
    }

    // The oversampler answers all its prepared channels; those the buffer does not carry hold
    // nothing of this block, so they run no chain.
    auto upsampled = oversampling->processSamplesUp (block).getSubsetChannelBlock (0, numChannels);
    // This is twice numSamples, the piece length at the node rate.
    const auto numNodeSamples = upsampled.getNumSamples();
    const auto numUpsampledChannels = numChannels;

    for (size_t channel = 0; channel < numUpsampledChannels; ++channel)
        channelPointers[channel] = upsampled.getChannelPointer (channel);

    dryWetMixer.pushDrySamples (upsampled);

    // The scratch spans are narrowed to this piece's upsampled length on every piece.
    nodeGraph->scratchA = { nodeGraph->scratchStorageA.data(), (uint64_t) numNodeSamples };
    nodeGraph->scratchB = { nodeGraph->scratchStorageB.data(), (uint64_t) numNodeSamples };

    // Channels beyond those the node graph holds stay upsampled but bypass the chain.
    const auto numChainChannels = std::min (numUpsampledChannels, nodeGraph->channels.size());

    nodeGraph->processChannels (channelPointers.data(), numChainChannels, numNodeSamples);

    // The wet chain output is blended with the dry samples pushed above, in the proportion set
    // from Mix.
    dryWetMixer.mixWetSamples (upsampled);

    // Downsampling writes the result back into the host buffer's piece in place.
    oversampling->processSamplesDown (block);

    limiter.process (block);

    // Cleared so that the next piece applies only the changes that arrive after this one.
    changedSources = 0;
}

void DistortionEngine::resetOversampling() noexcept
{
    if (oversampling != nullptr)
        oversampling->reset();
}

void DistortionEngine::setCutoffLow (float hz) noexcept
{
    // The cutoff in Hz is mapped onto 0..1 by frequencyRange before it becomes a source value.
    updateModulationSource (sources, changedSources, ModulationSource::CutoffLow, (double) frequencyRange.convertTo0to1 (hz));
}

void DistortionEngine::setCutoffHigh (float hz) noexcept
{
    updateModulationSource (sources, changedSources, ModulationSource::CutoffHigh, (double) frequencyRange.convertTo0to1 (hz));
}

} // namespace tollomar
