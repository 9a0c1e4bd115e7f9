#include "engine/exl/dsp/DirectFormLanes.h"

#include "engine/exl/dsp/Constants.h"
#include "engine/exl/dsp/SideBySideChunks.h"

#include <algorithm>

namespace exl::dsp
{
namespace
{
#if EXL_DSP_SSE2_LANES
/** Registers of two lanes (lane 0 low, lane 1 high). */
constexpr int lanesPerVector = 2;
constexpr int maxVectors = DirectFormLanes::maxLanes / lanesPerVector;

/** One section of two lanes: coefficients and histories. */
struct SectionPair
{
    LanePair b0, b1, b2, a1, a2;
    LanePair x1, x2, y1, y2;
};

using SectionRow = SectionPair[maxVectors];

/** Runs sections [0, numSections) of rows over numSamples frames of 2 * vectors lanes. Each
    lane does what processSample does per section, in its order:
    ((b0 x0 + b1 x1) + b2 x2) - a1 y1 - a2 y2.

    The first sections of a cascade (isFirst) read their input from inputs[lane], rounded to
    single precision; the others read the frames. The last (isLast) write the frames rounded to
    single precision and return a bit per lane where a result was not a finite single-precision
    value; the others write the frames as they are.

    Packed and scalar SSE2 arithmetic round alike, lane by lane; the build keeps the compiler
    from fusing a multiply into an add (-ffp-contract=off), here and in the scalar code. */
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
            b0[s][v] = _mm_load_pd (pair.b0.data());
            b1[s][v] = _mm_load_pd (pair.b1.data());
            b2[s][v] = _mm_load_pd (pair.b2.data());
            a1[s][v] = _mm_load_pd (pair.a1.data());
            a2[s][v] = _mm_load_pd (pair.a2.data());
            x1[s][v] = _mm_load_pd (pair.x1.data());
            x2[s][v] = _mm_load_pd (pair.x2.data());
            y1[s][v] = _mm_load_pd (pair.y1.data());
            y2[s][v] = _mm_load_pd (pair.y2.data());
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
            _mm_store_pd (pair.x1.data(), x1[s][v]);
            _mm_store_pd (pair.x2.data(), x2[s][v]);
            _mm_store_pd (pair.y1.data(), y1[s][v]);
            _mm_store_pd (pair.y2.data(), y2[s][v]);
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

#endif

/** Direct-form cascades for SideBySideChunks. */
struct DirectFormKernel
{
    using Cascade = CascadedIIRFilter;
    static constexpr int maxLanes = DirectFormLanes::maxLanes;
    static constexpr size_t maxSections = DirectFormLanes::maxSections;

    static size_t getNumSections (const Cascade& filter) noexcept { return filter.getNumStages(); }

    static bool canRunSideBySide (const Cascade&) noexcept { return true; }

    static double processSections (Cascade& filter, double sample) noexcept
    {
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

        return sample;
    }

    static void clearHistory (Cascade& filter) noexcept { filter.clearHistory(); }

#if EXL_DSP_SSE2_LANES
    using SectionPair = dsp::SectionPair;

    static void loadSection (SectionPair& pair, int half, const Cascade& filter, size_t section) noexcept
    {
        const auto& stage = filter.getStages()[section];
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

    static void storeSection (const SectionPair& pair, int half, Cascade& filter, size_t section) noexcept
    {
        auto& stage = filter.getStages()[section];

        // After a sample the newest history equals the one before it, as processSample leaves it.
        stage.x = { pair.x1[half], pair.x1[half], pair.x2[half] };
        stage.y = { pair.y1[half], pair.y1[half], pair.y2[half] };
    }

    static void copySectionState (const SectionPair& from, SectionPair& to, int half) noexcept
    {
        to.x1[half] = from.x1[half];
        to.x2[half] = from.x2[half];
        to.y1[half] = from.y1[half];
        to.y2[half] = from.y2[half];
    }

    static int run (SectionRow* rows, size_t numSections, int numPairs, const double* const* inputs, double* frames, int numSamples) noexcept
    {
        return numPairs == 1 ? runCascade<1> (rows, numSections, inputs, frames, numSamples)
                             : runCascade<2> (rows, numSections, inputs, frames, numSamples);
    }
#endif
};
} // namespace

float DirectFormLanes::processSample (CascadedIIRFilter& filter, float input) noexcept
{
    jassert (filter.getNumStages() > 0);
    return SideBySideChunks<DirectFormKernel>::processSample (filter, input);
}

void DirectFormLanes::process (CascadedIIRFilter* const* filters, double* const* blocks, int numLanes, int numSamples) noexcept
{
    SideBySideChunks<DirectFormKernel>::process (filters, blocks, numLanes, numSamples);
}
} // namespace exl::dsp
