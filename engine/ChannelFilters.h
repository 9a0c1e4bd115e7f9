#pragma once

#include "engine/CutFilterPair.h"
#include "engine/exl/dsp/StateVariableLanes.h"

#include <vector>

namespace tollomar
{
/**
    The filters that split one channel into three bands: a low- and a high-pass pair at the low
    cut, a low- and a high-pass pair at the high cut, and the all-pass sections at the high cut
    that give the low band the phase the high cut gives the other two.
*/
class ChannelFilters
{
public:
    ChannelFilters();

    /** Prepares every filter at the sample rate in Hz. */
    void prepare (double sampleRate) noexcept;

    /** Sets the number of all-pass sections (at most 8 without allocating); existing sections are
        kept, new ones pass nothing until the next setAllPassCutoff(). */
    void setNumAllPassStages (size_t numStages) noexcept;

    /** Designs every all-pass section as the second-order all-pass at cutoffHz. */
    void setAllPassCutoff (float cutoffHz) noexcept;

    /** Runs a block through the all-pass sections in place, in single precision on the way in and out. */
    void processAllPass (double* samples, int numSamples) noexcept;

    /** Runs blocks[i] through the all-pass sections of channels[i] for each of numChannels
        channels, two at a time side by side while no section's parameters are gliding: the same
        result as processAllPass() on each, sooner. */
    static void processAllPass (ChannelFilters* const* channels, double* const* blocks, int numChannels, int numSamples) noexcept;

    CutFilterPair lowCutLowPass { CutFilterPair::lowPassMode };
    CutFilterPair lowCutHighPass { CutFilterPair::highPassMode };
    double allPassSampleRate = 0.0;
    exl::dsp::StateVariableLanes::Sections allPassStages;
    CutFilterPair highCutLowPass { CutFilterPair::lowPassMode };
    CutFilterPair highCutHighPass { CutFilterPair::highPassMode };

private:
    static constexpr size_t maxAllPassStages = exl::dsp::StateVariableLanes::maxSections;
};
} // namespace tollomar
