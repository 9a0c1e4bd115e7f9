/*
 * Keeps two cut filters in step on type, sample rate, cutoff and section count. Every setter
 * applies to both, so running them in series doubles the slope of a single filter.
 */
#include "engine/CutFilterPair.h"

namespace tollomar
{
CutFilterPair::CutFilterPair (int mode)
{
    const auto type = mode == highPassMode ? exl::dsp::CascadedIIRFilter::highPass
                                           : exl::dsp::CascadedIIRFilter::lowPass;
    first.setFilterType (type);
    second.setFilterType (type);
}

void CutFilterPair::prepare (double sampleRate) noexcept
{
    first.prepare (sampleRate);
    second.prepare (sampleRate);
}

void CutFilterPair::setCutoff (float cutoffHz) noexcept
{
    first.setCutoff ((double) cutoffHz);
    second.setCutoff ((double) cutoffHz);
}

void CutFilterPair::setSteepness (int steepnessIndex) noexcept
{
    const auto numStages = getNumStagesForSteepness (steepnessIndex);
    first.setNumStages (numStages);
    second.setNumStages (numStages);
}

size_t CutFilterPair::getNumStagesForSteepness (int steepnessIndex) noexcept
{
    // For example, index 2 gives 4 sections per filter, so the pair in series runs 8; out-of-range
    // indices fall back to 1.
    switch (steepnessIndex)
    {
        case 1:  return 2;
        case 2:  return 4;
        case 3:  return 8;
        default: return 1;
    }
}
} // namespace tollomar
