#pragma once

#include "engine/exl/dsp/CascadedIIRFilter.h"

namespace exl::dsp
{
/**
    Direct-form I processing of cascades, one sample at a time or several cascades side by side.

    A sample enters in single precision, passes every section in order in double precision and
    leaves rounded to single precision. A result that is NaN or infinite (a non-finite input, say)
    clears the cascade's histories and yields silence, so one bad sample never silences the
    filter for good.

    Each section's output waits on its previous output through a multiply and two subtractions,
    so one cascade alone leaves the processor idle most of the time. process() runs up to
    maxLanes independent cascades at once, two to an SSE2 register, with the histories in
    registers: every lane performs exactly the operations of processSample(), in the same order,
    so the results are identical to running the cascades one after the other, which is what it
    does where the side-by-side code is not built (see SideBySide.h).
*/
class DirectFormLanes
{
public:
    /** The most cascades process() runs at once. */
    static constexpr int maxLanes = 4;

    /** The most sections per cascade process() keeps in registers; longer cascades run one
        sample at a time. */
    static constexpr size_t maxSections = 16;

    /** Processes one sample through every section of the filter and returns the result. */
    static float processSample (CascadedIIRFilter& filter, float input) noexcept;

    /** Filters numLanes blocks in place, blocks[lane] of numSamples samples through
        filters[lane]: the same samples and the same final state as processSample() over each
        block in turn. Lanes with different section counts run one after the other. */
    static void process (CascadedIIRFilter* const* filters, double* const* blocks, int numLanes, int numSamples) noexcept;
};
} // namespace exl::dsp
