#pragma once

#include "engine/FilterNodeState.h"
#include "engine/exl/dsp/ButterFilter.h"

#include <cmath>
#include <cstddef>
#include <limits>

/** One channel of the engine's filter node, worked out sample by sample in plain direct form:
    a cascade of its own, designed from the node's settings on every call, each sample rounded to
    single precision on the way in, through every section as
    y = ((b0 x0 + b1 x1) + b2 x2) - a1 y1 - a2 y2, and rounded again on the way out. A result that
    is not a finite single-precision value clears the histories and yields silence.

    The node itself filters all channels at once; this is what each of them must come out as.
*/
class FilterNodeReference
{
public:
    /** Two sections, as the node builds each channel's filter, at the node rate in Hz. */
    explicit FilterNodeReference (double nodeRateHz)
    {
        filter.setNumStages (numSections);
        filter.prepare (nodeRateHz);
    }

    /** Filters count samples in place with the design that the node's current settings call for. A design
        keeps the histories, so redesigning with unchanged settings changes nothing. */
    void process (const tollomar::FilterNodeState& node, double* samples, size_t count)
    {
        filter.setFilterType (node.getType());
        filter.design (node.getDesignCutoffHz(), (double) node.getResonance());

        for (size_t i = 0; i < count; ++i)
            samples[i] = processSample (samples[i]);
    }

private:
    static constexpr size_t numSections = 2;

    double processSample (double input)
    {
        auto sample = (double) (float) input;

        for (auto& stage : filter.getStages())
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

        if (! (std::abs (sample) <= (double) std::numeric_limits<float>::max()))
        {
            for (auto& stage : filter.getStages())
            {
                stage.x = {};
                stage.y = {};
            }

            return 0.0;
        }

        return (double) (float) sample;
    }

    exl::dsp::ButterFilter filter;
};
