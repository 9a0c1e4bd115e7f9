#include "engine/exl/dsp/DirectFormLanes.h"

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace exl::dsp
{
namespace
{
constexpr double largestFloat = (double) std::numeric_limits<float>::max();

/** Samples per pass of process(): small enough for its scratch to sit on the stack. */
constexpr int chunkLength = 128;

/** Registers of two lanes (lane 0 low, lane 1 high). */
constexpr int lanesPerVector = 2;
constexpr int maxVectors = DirectFormLanes::maxLanes / lanesPerVector;

/** One section of two lanes: coefficients and histories, each pair one register's worth. */
struct SectionPair
{
    alignas (16) double b0[lanesPerVector];
    alignas (16) double b1[lanesPerVector];
    alignas (16) double b2[lanesPerVector];
    alignas (16) double a1[lanesPerVector];
    alignas (16) double a2[lanesPerVector];
    alignas (16) double x1[lanesPerVector];
    alignas (16) double x2[lanesPerVector];
    alignas (16) double y1[lanesPerVector];
    alignas (16) double y2[lanesPerVector];
};

using SectionRow = SectionPair[maxVectors];

void loadLane (SectionPair& pair, int half, const CascadedIIRFilter::Stage& stage) noexcept
{
    pair.b0[half] = stage.b[0];
    pair.b1[half] = stage.b[1];
    pair.b2[half] = stage.b[2];
    pair.a1[half] = stage.a[1];
    pair.a2[half] = stage.a[2];
    pair.x1[half] = stage.x[1];
    pair.x2[half] = stage.x[2];
    pair.y1[half] = stage.y[1];
    pair.y2[half] = stage.y[2];
}

void storeLane (const SectionPair& pair, int half, CascadedIIRFilter::Stage& stage) noexcept
{
    // After a sample the newest history equals the one before it, as processSample leaves it.
    stage.x = { pair.x1[half], pair.x1[half], pair.x2[half] };
    stage.y = { pair.y1[half], pair.y1[half], pair.y2[half] };
}

void copyLaneHistory (const SectionPair& from, SectionPair& to, int half) noexcept
{
    to.x1[half] = from.x1[half];
    to.x2[half] = from.x2[half];
    to.y1[half] = from.y1[half];
    to.y2[half] = from.y2[half];
}

/** Runs sections [0, numSections) of rows over numSamples frames of 2 * vectors lanes. Each
    lane does what processSample does per section, in its order:
    ((b0 x0 + b1 x1) + b2 x2) - a1 y1 - a2 y2.

    The first sections of a cascade (isFirst) read their input from inputs[lane], rounded to
    single precision; the others read the frames. The last (isLast) write the frames rounded to
    single precision and return a bit per lane where a result was not a finite single-precision
    value; the others write the frames as they are.

    Packed and scalar SSE2 arithmetic round alike, lane by lane. The build targets x86-64
    without FMA, so the compiler fuses no multiply into an add here or in the scalar code; a
    build that enabled FMA would need -ffp-contract=off for both to stay identical. */
template <int vectors, int numSections, bool isFirst, bool isLast>
int runSections (SectionRow* rows, const double* const* inputs, double* frames, int numSamples) noexcept
{
    constexpr int stride = vectors * lanesPerVector;
    __m128d b0[numSections][vectors], b1[numSections][vectors], b2[numSections][vectors];
    __m128d a1[numSections][vectors], a2[numSections][vectors];
    __m128d x1[numSections][vectors], x2[numSections][vectors], y1[numSections][vectors], y2[numSections][vectors];

#pragma GCC unroll 8
    for (int s = 0; s < numSections; ++s)
#pragma GCC unroll 8
        for (int v = 0; v < vectors; ++v)
        {
            const auto& pair = rows[s][v];
            b0[s][v] = _mm_load_pd (pair.b0);
            b1[s][v] = _mm_load_pd (pair.b1);
            b2[s][v] = _mm_load_pd (pair.b2);
            a1[s][v] = _mm_load_pd (pair.a1);
            a2[s][v] = _mm_load_pd (pair.a2);
            x1[s][v] = _mm_load_pd (pair.x1);
            x2[s][v] = _mm_load_pd (pair.x2);
            y1[s][v] = _mm_load_pd (pair.y1);
            y2[s][v] = _mm_load_pd (pair.y2);
        }

    const auto signBit = _mm_set1_pd (-0.0);
    const auto largest = _mm_set1_pd (largestFloat);
    __m128d notFinite[vectors];

#pragma GCC unroll 8
    for (int v = 0; v < vectors; ++v)
        notFinite[v] = _mm_setzero_pd();

    for (int i = 0; i < numSamples; ++i)
    {
        __m128d value[vectors];

#pragma GCC unroll 8
        for (int v = 0; v < vectors; ++v)
        {
            if constexpr (isFirst)
            {
                const auto pair = _mm_loadh_pd (_mm_load_sd (inputs[v * lanesPerVector] + i), inputs[v * lanesPerVector + 1] + i);
                value[v] = _mm_cvtps_pd (_mm_cvtpd_ps (pair));
            }
            else
            {
                value[v] = _mm_load_pd (frames + i * stride + v * lanesPerVector);
            }
        }

#pragma GCC unroll 8
        for (int s = 0; s < numSections; ++s)
#pragma GCC unroll 8
            for (int v = 0; v < vectors; ++v)
            {
                const auto x0 = value[v];
                auto y = _mm_add_pd (_mm_mul_pd (b0[s][v], x0), _mm_mul_pd (b1[s][v], x1[s][v]));
                y = _mm_add_pd (y, _mm_mul_pd (b2[s][v], x2[s][v]));
                y = _mm_sub_pd (y, _mm_mul_pd (a1[s][v], y1[s][v]));
                y = _mm_sub_pd (y, _mm_mul_pd (a2[s][v], y2[s][v]));
                x2[s][v] = x1[s][v];
                x1[s][v] = x0;
                y2[s][v] = y1[s][v];
                y1[s][v] = y;
                value[v] = y;
            }

#pragma GCC unroll 8
        for (int v = 0; v < vectors; ++v)
        {
            if constexpr (isLast)
            {
                // Not-less-or-equal is also true for NaN.
                notFinite[v] = _mm_or_pd (notFinite[v], _mm_cmpnle_pd (_mm_andnot_pd (signBit, value[v]), largest));
                value[v] = _mm_cvtps_pd (_mm_cvtpd_ps (value[v]));
            }

            _mm_store_pd (frames + i * stride + v * lanesPerVector, value[v]);
        }
    }

#pragma GCC unroll 8
    for (int s = 0; s < numSections; ++s)
#pragma GCC unroll 8
        for (int v = 0; v < vectors; ++v)
        {
            auto& pair = rows[s][v];
            _mm_store_pd (pair.x1, x1[s][v]);
            _mm_store_pd (pair.x2, x2[s][v]);
            _mm_store_pd (pair.y1, y1[s][v]);
            _mm_store_pd (pair.y2, y2[s][v]);
        }

    auto badLanes = 0;

#pragma GCC unroll 8
    for (int v = 0; v < vectors; ++v)
        badLanes |= _mm_movemask_pd (notFinite[v]) << (v * lanesPerVector);

    return badLanes;
}

/** Every section of the cascade, with all histories in registers. Two registers of lanes give
    the processor two independent recurrences to overlap per section; one register takes two
    sections at a time for the same. More would not fit in the registers. Returns a bit per lane
    whose output was not a finite single-precision value somewhere. */
template <int vectors>
int runCascade (SectionRow* rows, size_t numSections, const double* const* inputs, double* frames, int numSamples) noexcept
{
    constexpr int sectionsPerPass = vectors == 1 ? 2 : 1;

    if (numSections == 1)
        return runSections<vectors, 1, true, true> (rows, inputs, frames, numSamples);

    if constexpr (sectionsPerPass == 2)
        if (numSections == 2)
            return runSections<vectors, 2, true, true> (rows, inputs, frames, numSamples);

    runSections<vectors, sectionsPerPass, true, false> (rows, inputs, frames, numSamples);
    auto section = (size_t) sectionsPerPass;

    for (; section + sectionsPerPass < numSections; section += sectionsPerPass)
        runSections<vectors, sectionsPerPass, false, false> (rows + section, inputs, frames, numSamples);

    if (section + sectionsPerPass == numSections)
        return runSections<vectors, sectionsPerPass, false, true> (rows + section, inputs, frames, numSamples);

    return runSections<vectors, 1, false, true> (rows + section, inputs, frames, numSamples);
}

void processOneByOne (CascadedIIRFilter& filter, double* block, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
        block[i] = (double) DirectFormLanes::processSample (filter, (float) block[i]);
}
} // namespace

float DirectFormLanes::processSample (CascadedIIRFilter& filter, float input) noexcept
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
    if (! (std::abs (sample) <= largestFloat))
    {
        filter.clearHistory();
        return 0.0f;
    }

    return (float) sample;
}

void DirectFormLanes::process (CascadedIIRFilter* const* filters, double* const* blocks, int numLanes, int numSamples) noexcept
{
    jassert (numLanes >= 0 && numLanes <= maxLanes);

    if (numLanes <= 0 || numSamples <= 0)
        return;

    const auto numSections = filters[0]->getNumStages();
    auto sameLength = numSections > 0 && numSections <= maxSections;

    for (int lane = 1; lane < numLanes; ++lane)
        sameLength = sameLength && filters[lane]->getNumStages() == numSections;

    if (! sameLength)
    {
        for (int lane = 0; lane < numLanes; ++lane)
            processOneByOne (*filters[lane], blocks[lane], numSamples);

        return;
    }

    const auto vectors = numLanes > lanesPerVector ? 2 : 1;
    const auto stride = vectors * lanesPerVector;

    // Lanes beyond numLanes stay zero: they compute silence that nobody reads.
    SectionRow committed[maxSections] {};
    SectionRow working[maxSections];

    for (int lane = 0; lane < numLanes; ++lane)
    {
        const auto& stages = filters[lane]->getStages();

        for (size_t section = 0; section < numSections; ++section)
            loadLane (committed[section][lane / lanesPerVector], lane % lanesPerVector, stages[section]);
    }

    alignas (16) double frames[chunkLength * maxLanes];
    static constexpr double silence[chunkLength] {};

    for (int start = 0; start < numSamples; start += chunkLength)
    {
        const auto length = std::min (chunkLength, numSamples - start);
        const double* inputs[maxLanes];

        for (int lane = 0; lane < maxLanes; ++lane)
            inputs[lane] = lane < numLanes ? blocks[lane] + start : silence;

        for (size_t section = 0; section < numSections; ++section)
            std::copy (committed[section], committed[section] + maxVectors, working[section]);

        const auto badLanes = vectors == 1 ? runCascade<1> (working, numSections, inputs, frames, length)
                                           : runCascade<2> (working, numSections, inputs, frames, length);

        if (badLanes == 0 && numLanes == stride)
        {
            for (int v = 0; v < vectors; ++v)
            {
                for (size_t section = 0; section < numSections; ++section)
                    committed[section][v] = working[section][v];

                auto* low = blocks[v * lanesPerVector] + start;
                auto* high = blocks[v * lanesPerVector + 1] + start;

                for (int i = 0; i < length; ++i)
                {
                    const auto pair = _mm_load_pd (frames + i * stride + v * lanesPerVector);
                    _mm_storel_pd (low + i, pair);
                    _mm_storeh_pd (high + i, pair);
                }
            }

            continue;
        }

        for (int lane = 0; lane < numLanes; ++lane)
        {
            const auto vector = lane / lanesPerVector;
            const auto half = lane % lanesPerVector;

            if ((badLanes & (1 << lane)) == 0)
            {
                for (size_t section = 0; section < numSections; ++section)
                    copyLaneHistory (working[section][vector], committed[section][vector], half);

                auto* block = blocks[lane] + start;

                for (int i = 0; i < length; ++i)
                    block[i] = frames[i * stride + lane];

                continue;
            }

            // Rare: this stretch of the lane goes again one sample at a time from where it
            // started, so that the histories clear exactly where the bad sample is.
            auto& stages = filters[lane]->getStages();

            for (size_t section = 0; section < numSections; ++section)
                storeLane (committed[section][vector], half, stages[section]);

            processOneByOne (*filters[lane], blocks[lane] + start, length);

            for (size_t section = 0; section < numSections; ++section)
                loadLane (committed[section][vector], half, stages[section]);
        }
    }

    for (int lane = 0; lane < numLanes; ++lane)
    {
        auto& stages = filters[lane]->getStages();

        for (size_t section = 0; section < numSections; ++section)
            storeLane (committed[section][lane / lanesPerVector], lane % lanesPerVector, stages[section]);
    }
}
} // namespace exl::dsp
