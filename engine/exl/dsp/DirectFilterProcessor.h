#pragma once

#include "engine/exl/dsp/DirectFormLanes.h"
#include "engine/exl/dsp/FilterProcessor.h"

namespace exl::dsp
{
/**
    Direct-form I processing of a cascade: each sample passes every section in order, in double
    precision, and leaves rounded to single precision.

    The coefficients are read as they stand, so a new design applies from the next sample on.
    A sample that comes out as NaN or infinity (a non-finite input, say) clears the histories and
    yields silence, so one bad sample never silences the filter for good.
*/
template <typename FilterType>
class DirectFilterProcessor final : public FilterProcessor<FilterType>
{
public:
    /** Processes one sample through every section. */
    float processSample (float input) noexcept override
    {
        return DirectFormLanes::processSample (filter, input);
    }

    /** The filter: users set its section count, its type and call its design directly. */
    FilterType filter;
};
} // namespace exl::dsp
