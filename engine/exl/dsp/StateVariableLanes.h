#pragma once

#include "engine/exl/dsp/CascadedIIRFilter.h"

#include <vector>

namespace exl::dsp
{
/**
    State-variable processing of cascades of sections, one sample at a time or two cascades side
    by side.

    A sample enters in single precision, passes every section's processStateVariable() in order in
    double precision and leaves rounded to single precision. A result that is NaN or infinite
    clears every section's history and yields silence, so one bad sample never silences the
    cascade for good.

    Each section's state waits on a division every sample. process() runs two cascades at once
    in one SSE2 register while none of their parameters glide: every lane performs exactly the
    operations of processSample(), in the same order, so the results are identical to running the
    cascades one after the other, which is what it does otherwise and where the side-by-side code
    is not built (see SideBySide.h).
*/
class StateVariableLanes
{
public:
    using Sections = std::vector<CascadedIIRFilter::Stage>;

    /** The most cascades process() runs at once. */
    static constexpr int maxLanes = 2;

    /** The most sections per cascade process() runs side by side; longer cascades run one
        sample at a time. */
    static constexpr size_t maxSections = 8;

    /** Processes one sample through every section (at least one) and returns the result. */
    static float processSample (Sections& sections, float input) noexcept;

    /** Filters numLanes blocks in place, blocks[lane] of numSamples samples through
        cascades[lane]: the same samples and the same final state as processSample() over each
        block in turn. */
    static void process (Sections* const* cascades, double* const* blocks, int numLanes, int numSamples) noexcept;
};
} // namespace exl::dsp
