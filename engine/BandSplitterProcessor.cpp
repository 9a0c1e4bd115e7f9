#include "engine/BandSplitterProcessor.h"

#include "engine/BandRule.h"

#include <algorithm>

namespace tollomar
{
namespace
{
constexpr size_t channelsAtOnce = 2;
constexpr size_t maxFilters = 2 * channelsAtOnce;
} // namespace

BandSplitterProcessor::~BandSplitterProcessor() = default;

void BandSplitterProcessor::setLowCut (float cutHz)
{
    cutA = cutHz;
    applyCutoffs (applyBandRule (cutA, cutB), false);
}

void BandSplitterProcessor::setHighCut (float cutHz)
{
    cutB = cutHz;
    applyCutoffs (applyBandRule (cutA, cutB), false);
}

void BandSplitterProcessor::setLowCutSteepness (int steepnessIndex)
{
    lowCutSteepness = steepnessIndex;

    for (auto& filters : channelFilters)
    {
        filters->lowCutLowPass.setSteepness (steepnessIndex);
        filters->lowCutHighPass.setSteepness (steepnessIndex);
    }

    applyCutoffs (applyBandRule (cutA, cutB), true);
}

void BandSplitterProcessor::setHighCutSteepness (int steepnessIndex)
{
    highCutSteepness = steepnessIndex;
    const auto numAllPassStages = CutFilterPair::getNumStagesForSteepness (steepnessIndex);

    for (auto& filters : channelFilters)
    {
        filters->highCutLowPass.setSteepness (steepnessIndex);
        filters->highCutHighPass.setSteepness (steepnessIndex);
        filters->setNumAllPassStages (numAllPassStages);
    }

    applyCutoffs (applyBandRule (cutA, cutB), true);
}

void BandSplitterProcessor::prepare (double sampleRate, int maximumBlockSize, int numChannels)
{
    channelFilters.clear();

    for (int channel = 0; channel < numChannels; ++channel)
        channelFilters.push_back (std::make_unique<ChannelFilters>());

    for (auto& filters : channelFilters)
        filters->prepare (sampleRate);

    setLowCutSteepness (lowCutSteepness);
    setHighCutSteepness (highCutSteepness);
    applyCutoffs (applyBandRule (cutA, cutB), true);

    for (auto* band : { &lowBand, &middleBand, &highBand })
        band->setSize (numChannels, maximumBlockSize, false, false, false);
}

void BandSplitterProcessor::applyCutoffs (juce::Range<float> band, bool force) noexcept
{
    if (force || band.getStart() != currentLowCut)
    {
        currentLowCut = band.getStart();

        for (auto& filters : channelFilters)
        {
            filters->lowCutLowPass.setCutoff (currentLowCut);
            filters->lowCutHighPass.setCutoff (currentLowCut);
        }
    }

    if (! force && band.getEnd() == currentHighCut)
        return;

    currentHighCut = band.getEnd();

    for (auto& filters : channelFilters)
    {
        filters->highCutLowPass.setCutoff (currentHighCut);
        filters->highCutHighPass.setCutoff (currentHighCut);
        filters->setAllPassCutoff (currentHighCut);
    }
}

void BandSplitterProcessor::process (juce::AudioBuffer<double>& block) noexcept
{
    const auto numSamples = block.getNumSamples();

    for (auto* band : { &lowBand, &middleBand, &highBand })
    {
        band->clear();
        band->setSize (band->getNumChannels(), numSamples, false, false, true);
    }

    const auto numChannels = std::min ({ (size_t) block.getNumChannels(),
                                         channelFilters.size(),
                                         (size_t) middleBand.getNumChannels() });

    // Channels go in pairs, and within a pair the two cuts' filters that do not wait on each
    // other run side by side: four independent recurrences at a time.
    for (size_t first = 0; first < numChannels; first += channelsAtOnce)
    {
        const auto count = std::min (channelsAtOnce, numChannels - first);
        CutFilter* lowCutFirst[maxFilters] {};
        CutFilter* lowCutSecond[maxFilters] {};
        CutFilter* highCutFirst[maxFilters] {};
        CutFilter* highCutSecond[maxFilters] {};
        double* lowCutBlocks[maxFilters] {};
        double* highCutBlocks[maxFilters] {};
        double* lowBlocks[channelsAtOnce] {};
        ChannelFilters* filters[channelsAtOnce] {};

        for (size_t k = 0; k < count; ++k)
        {
            const auto c = (int) (first + k);
            auto& channel = *channelFilters[first + k];
            auto* input = block.getWritePointer (c);
            auto* low = lowBand.getWritePointer (c);
            auto* middle = middleBand.getWritePointer (c);

            std::copy (input, input + numSamples, middle);
            std::copy (input, input + numSamples, low);

            lowCutFirst[2 * k] = &channel.lowCutHighPass.first;
            lowCutFirst[2 * k + 1] = &channel.lowCutLowPass.first;
            lowCutSecond[2 * k] = &channel.lowCutHighPass.second;
            lowCutSecond[2 * k + 1] = &channel.lowCutLowPass.second;
            lowCutBlocks[2 * k] = middle;
            lowCutBlocks[2 * k + 1] = low;

            highCutFirst[2 * k] = &channel.highCutHighPass.first;
            highCutFirst[2 * k + 1] = &channel.highCutLowPass.first;
            highCutSecond[2 * k] = &channel.highCutHighPass.second;
            highCutSecond[2 * k + 1] = &channel.highCutLowPass.second;
            highCutBlocks[2 * k] = highBand.getWritePointer (c);
            highCutBlocks[2 * k + 1] = middle;

            lowBlocks[k] = low;
            filters[k] = &channel;
        }

        const auto numFilters = (int) (2 * count);
        CutFilter::process (lowCutFirst, lowCutBlocks, numFilters, numSamples);
        CutFilter::process (lowCutSecond, lowCutBlocks, numFilters, numSamples);

        ChannelFilters::processAllPass (filters, lowBlocks, (int) count, numSamples);

        for (size_t k = 0; k < count; ++k)
        {
            const auto* middle = lowCutBlocks[2 * k];
            std::copy (middle, middle + numSamples, block.getWritePointer ((int) (first + k)));
            std::copy (middle, middle + numSamples, highCutBlocks[2 * k]);
        }

        CutFilter::process (highCutFirst, highCutBlocks, numFilters, numSamples);
        CutFilter::process (highCutSecond, highCutBlocks, numFilters, numSamples);
    }
}

void BandSplitterProcessor::recombine (juce::AudioBuffer<double>& block, bool middleBandOnly) const noexcept
{
    const auto numSamples = std::min (block.getNumSamples(), middleBand.getNumSamples());

    // Written channel by channel instead of assigning buffers: the block may wrap the host's
    // memory, and it must keep its own channel count and storage.
    for (int channel = 0; channel < block.getNumChannels(); ++channel)
    {
        block.clear (channel, 0, block.getNumSamples());

        if (channel >= middleBand.getNumChannels())
            continue;

        if (middleBandOnly)
        {
            block.addFrom (channel, 0, middleBand, channel, 0, numSamples);
            continue;
        }

        block.addFrom (channel, 0, lowBand, channel, 0, numSamples);
        block.addFrom (channel, 0, middleBand, channel, 0, numSamples);
        block.addFrom (channel, 0, highBand, channel, 0, numSamples);
    }
}
} // namespace tollomar
