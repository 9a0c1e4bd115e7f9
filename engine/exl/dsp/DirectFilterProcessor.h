#pragma once

#include "engine/exl/dsp/FilterProcessor.h"

#include <juce_core/juce_core.h>

#include <cmath>
#include <limits>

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
        auto& stages = filter.getStages();
        jassert (! stages.empty());

        auto sample = (double) input;

        for (auto& stage : stages)
        {
            auto& x = stage.x;
            auto& y = stage.y;
            const auto& b = stage.b;
            const auto& a = stage.a;

            x[0] = sample;
            sample = ((b[0] * x[0] + b[1] * x[1]) + b[2] * x[2]) - a[1] * y[1] - a[2] * y[2];
            y[0] = sample;

            x[2] = x[1];
            x[1] = x[0];
            y[2] = y[1];
            y[1] = y[0];
        }

        // Also catches NaN, which fails every comparison.
        if (! (std::abs (sample) <= (double) std::numeric_limits<float>::max()))
        {
            filter.clearHistory();
            return 0.0f;
        }

        return (float) sample;
    }

    /** The filter: users set its section count, its type and call its design directly. */
    FilterType filter;
};
} // namespace exl::dsp
