#include "engine/BandSplitterProcessor.h"

#include "engine/BandRule.h"

#include <algorithm>

namespace tollomar
{
namespace
{
constexpr size_t channelsAtOnce = 2;

/** The filter pairs of one cut that run side by side, a lane each: every lane's block goes
    through its pair's first filter, then through its second. Each channel brings two lanes, the
    cut's high-pass over one band and its low-pass over another. */
class CutLanes
{
public:
    /** Adds a lane: the pair's filters over the block. */
    void add (CutFilterPair& pair, double* block) noexcept
    {
        jassert (numLanes < maxLanes);
        firstFilters[numLanes] = &pair.first;
        secondFilters[numLanes] = &pair.second;
        blocks[numLanes] = block;
        ++numLanes;
    }

    /** Every lane's block through its first filter, then through its second. */
    void process (int numSamples) noexcept
    {
        CutFilter::process (firstFilters, blocks, numLanes, numSamples);
        CutFilter::process (secondFilters, blocks, numLanes, numSamples);
    }

private:
    static constexpr int maxLanes = 2 * (int) channelsAtOnce;

    CutFilter* firstFilters[maxLanes] {};
    CutFilter* secondFilters[maxLanes] {};
    double* blocks[maxLanes] {};
    int numLanes = 0;
};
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
        CutLanes lowCut, highCut;
        ChannelFilters* filters[channelsAtOnce] {};
        double* lowBlocks[channelsAtOnce] {};

        for (size_t k = 0; k < count; ++k)
        {
            const auto c = (int) (first + k);
            auto& channel = *channelFilters[first + k];
            const auto* input = block.getReadPointer (c);
            auto* low = lowBand.getWritePointer (c);
            auto* middle = middleBand.getWritePointer (c);
            auto* high = highBand.getWritePointer (c);

            std::copy (input, input + numSamples, middle);
            std::copy (input, input + numSamples, low);

            lowCut.add (channel.lowCutHighPass, middle);
            lowCut.add (channel.lowCutLowPass, low);
            highCut.add (channel.highCutHighPass, high);
            highCut.add (channel.highCutLowPass, middle);

            filters[k] = &channel;
            lowBlocks[k] = low;
        }

        lowCut.process (numSamples);
        ChannelFilters::processAllPass (filters, lowBlocks, (int) count, numSamples);

        // The middle band, high-passed at the low cut, is what the high cut splits.
        for (size_t k = 0; k < count; ++k)
        {
            const auto c = (int) (first + k);
            const auto* middle = middleBand.getReadPointer (c);
            std::copy (middle, middle + numSamples, block.getWritePointer (c));
            std::copy (middle, middle + numSamples, highBand.getWritePointer (c));
        }

        highCut.process (numSamples);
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
