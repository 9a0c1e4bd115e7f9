#include "engine/BandSplitterProcessor.h"

#include "engine/BandRule.h"

#include <algorithm>

namespace tollomar
{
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

    for (size_t channel = 0; channel < numChannels; ++channel)
    {
        const auto c = (int) channel;
        auto& filters = *channelFilters[channel];
        auto* input = block.getWritePointer (c);
        auto* low = lowBand.getWritePointer (c);
        auto* middle = middleBand.getWritePointer (c);
        auto* high = highBand.getWritePointer (c);

        std::copy (input, input + numSamples, middle);
        std::copy (input, input + numSamples, low);

        filters.lowCutHighPass.process (middle, numSamples);
        filters.lowCutLowPass.process (low, numSamples);
        filters.processAllPass (low, numSamples);

        std::copy (middle, middle + numSamples, input);
        std::copy (middle, middle + numSamples, high);

        filters.highCutHighPass.process (high, numSamples);
        filters.highCutLowPass.process (middle, numSamples);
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
