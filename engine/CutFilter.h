#pragma once

#include "engine/exl/dsp/ButterFilter.h"
#include "engine/exl/dsp/DirectFilterProcessor.h"

namespace tollomar
{
/**
    One Butterworth low- or high-pass of selectable steepness: remembers its cutoff, type and
    section count and redesigns its filter whenever one of them changes.

    Constructed as a low-pass of one section at 1 Hz, designed for 44100 Hz until prepared.
*/
class CutFilter
{
public:
    CutFilter();

    /** Sets the sample rate in Hz and redesigns. */
    void prepare (double newSampleRate) noexcept;

    /** Sets the cutoff in Hz and redesigns; the history is kept. */
    void setCutoff (double cutoffHz) noexcept;

    /** Sets the number of second-order sections (12 dB per octave each, at most 8 without
        allocating) and redesigns. */
    void setNumStages (size_t newNumStages) noexcept;

    /** Selects low-pass (0) or high-pass (1) and redesigns; other values keep the type. */
    void setFilterType (int newFilterType) noexcept;

    /** Passes each of numFilters blocks through its filter in place, filters[i] over blocks[i],
        all of them side by side, each exactly as it would alone: every sample rounded to single
        precision on the way in and widened on the way out. At most
        exl::dsp::DirectFormLanes::maxLanes filters. */
    static void process (CutFilter* const* filters, double* const* blocks, int numFilters, int numSamples) noexcept;

    double getSampleRate() const noexcept { return sampleRate; }
    double getCutoff() const noexcept { return cutoff; }
    int getFilterType() const noexcept { return filterType; }
    size_t getNumStages() const noexcept { return numStages; }
    const exl::dsp::ButterFilter& getFilter() const noexcept { return processor.filter; }

private:
    void redesign() noexcept;

    double sampleRate = 1.0;
    double cutoff = 1.0;
    int filterType = exl::dsp::CascadedIIRFilter::lowPass;
    size_t numStages = 1;
    exl::dsp::DirectFilterProcessor<exl::dsp::ButterFilter> processor;
};
} // namespace tollomar
