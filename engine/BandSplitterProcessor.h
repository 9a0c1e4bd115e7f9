#pragma once

#include "engine/ChannelFilters.h"
#include "engine/IBandSplitter.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <memory>
#include <vector>

namespace tollomar
{
/**
    Splits every channel into a low band below the low cut, a middle band between the cuts and a
    high band above the high cut.

    Each cut is a pair of identical Butterworth filters (Linkwitz-Riley style); the low band also
    passes all-pass sections at the high cut. With both steepness indices 0 the three bands add up
    to the input through an all-pass at each cut: a flat magnitude.

    Setters may be called before prepare(); they store their values and take effect when the
    filters exist. The cuts are put through applyBandRule() and filters are redesigned only when
    an edge really changes.
*/
class BandSplitterProcessor : public IBandSplitter
{
public:
    BandSplitterProcessor() = default;
    ~BandSplitterProcessor() override;

    /** Sets cut A in Hz. */
    void setLowCut (float cutHz) override;

    /** Sets cut B in Hz. */
    void setHighCut (float cutHz) override;

    /** Steepness index of the lower cut: 0..3 give 12, 24, 48, 96 dB per octave per filter. */
    void setLowCutSteepness (int steepnessIndex) override;

    /** Steepness index of the higher cut; also sets the low band's number of all-pass sections. */
    void setHighCutSteepness (int steepnessIndex) override;

    /** Rebuilds one filter set per channel at the sample rate in Hz, re-applies steepness and cuts,
        and sizes the band buffers. Not to be called while a block is processed. */
    void prepare (double sampleRate, int maximumBlockSize, int numChannels);

    /** Moves the filters to a band (low and high edge in Hz). Unless forced, an edge that equals
        the current one redesigns nothing. */
    void applyCutoffs (juce::Range<float> band, bool force) noexcept;

    /** Splits every channel of the block into the low, middle and high band buffers. The block's
        channels keep the signal high-passed at the low cut. Channels beyond the prepared count are
        left out. */
    void process (juce::AudioBuffer<double>& block) noexcept;

    /** Writes the bands back into the block: their sum, or the middle band alone. */
    void recombine (juce::AudioBuffer<double>& block, bool middleBandOnly) const noexcept;

    /** The band's low and high edge in Hz as last applied. */
    float getCurrentLowCut() const noexcept { return currentLowCut; }
    float getCurrentHighCut() const noexcept { return currentHighCut; }

    int getLowCutSteepness() const noexcept { return lowCutSteepness; }
    int getHighCutSteepness() const noexcept { return highCutSteepness; }

    juce::AudioBuffer<double>& getLowBand() noexcept { return lowBand; }
    juce::AudioBuffer<double>& getMiddleBand() noexcept { return middleBand; }
    juce::AudioBuffer<double>& getHighBand() noexcept { return highBand; }

    /** The filters of one prepared channel. */
    size_t getNumChannelFilters() const noexcept { return channelFilters.size(); }
    const ChannelFilters& getChannelFilters (size_t channel) const noexcept { return *channelFilters[channel]; }

private:
    int lowCutSteepness = 0;
    int highCutSteepness = 0;
    float cutA = 0.0f;
    float cutB = 0.0f;
    float currentLowCut = 0.0f;
    float currentHighCut = 0.0f;
    std::vector<std::unique_ptr<ChannelFilters>> channelFilters;
    juce::AudioBuffer<double> lowBand;
    juce::AudioBuffer<double> middleBand;
    juce::AudioBuffer<double> highBand;

    JUCE_DECLARE_NON_COPYABLE (BandSplitterProcessor)
};
} // namespace tollomar
