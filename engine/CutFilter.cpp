/*
 * Wraps one cascaded Butterworth filter and keeps its sample rate, cutoff, type and section count.
 * After any of them changes, it redesigns the whole filter. The static process() gathers the
 * filters of many CutFilter objects into lanes and runs each over its own block together.
 */
#include "engine/CutFilter.h"

namespace tollomar
{
namespace
{
// The Butterworth designs: q = 1 keeps every section plain.
constexpr double butterworthQ = 1.0;
} // namespace

CutFilter::CutFilter()
{
    // Designs at once so the filter has coefficients before prepare() is ever called.
    redesign();
}

void CutFilter::prepare (double newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    processor.filter.prepare (newSampleRate);
    redesign();
}

void CutFilter::setCutoff (double cutoffHz) noexcept
{
    cutoff = cutoffHz;
    redesign();
}

void CutFilter::setNumStages (size_t newNumStages) noexcept
{
    numStages = newNumStages;
    redesign();
}

void CutFilter::setFilterType (int newFilterType) noexcept
{
    // Only the two cut types are accepted; any other value keeps the previous type but still
    // triggers a redesign.
    if (newFilterType == exl::dsp::CascadedIIRFilter::lowPass || newFilterType == exl::dsp::CascadedIIRFilter::highPass)
        filterType = newFilterType;

    redesign();
}

void CutFilter::process (CutFilter* const* filters, double* const* blocks, int numFilters, int numSamples) noexcept
{
    // The lane array below has a fixed size, and jassert checks the count only in debug builds.
    jassert (numFilters <= exl::dsp::DirectFormLanes::maxLanes);
    exl::dsp::CascadedIIRFilter* cascades[exl::dsp::DirectFormLanes::maxLanes] {};

    for (int i = 0; i < numFilters; ++i)
        cascades[i] = &filters[i]->processor.filter;

    exl::dsp::DirectFormLanes::process (cascades, blocks, numFilters, numSamples);
}

void CutFilter::redesign() noexcept
{
    auto& filter = processor.filter;
    // The section count and type are set before design(), so the design uses the new values.
    filter.setNumStages (numStages);
    filter.setFilterType (filterType);
    filter.design (cutoff, butterworthQ);
}
} // namespace tollomar
