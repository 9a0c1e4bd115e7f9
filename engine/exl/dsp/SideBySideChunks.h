#pragma once

#include "engine/exl/dsp/Constants.h"
#include "engine/exl/dsp/SideBySide.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <array>
#include <cmath>

#if EXL_DSP_SSE2_LANES
 #include <emmintrin.h>
#endif

namespace exl::dsp
{
/** One value of each lane of a pair (lane 0 low, lane 1 high): one SSE2 register's worth. */
struct alignas (16) LanePair : std::array<double, 2>
{
};

/**
    Runs up to Kernel::maxLanes cascades of sections side by side, two lanes to a register, with
    the same samples and the same final state as running each cascade alone, one sample at a time.

    The blocks go in stretches of chunkLength samples. Each stretch starts from a committed state
    of every lane and runs on a working copy; a lane whose results are all finite commits it. A
    lane with a non-finite result goes through the stretch again one sample at a time from its
    committed state, so that its cascade clears its history exactly where the bad sample is, as
    its per-sample processing does.

    The Kernel describes one kind of cascade:
    - Cascade, the filter of one lane; maxLanes (even) and maxSections, the most lanes and
      sections per cascade that run side by side;
    - getNumSections (cascade); canRunSideBySide (cascade), false while it cannot (its
      parameters glide, say); processSections (cascade, input), one sample in double precision
      through every section; clearHistory (cascade);
    - where the side-by-side code is built (EXL_DSP_SSE2_LANES): SectionPair, one section of two
      lanes (value-initialised, it must run silence into silence without a floating-point
      exception); loadSection (pair, half, cascade, section) and storeSection (pair, half,
      cascade, section), one lane of a section from and back to its cascade; copySectionState
      (from, to, half), the history of one lane; and run (rows, numSections, numPairs, inputs,
      frames, numSamples), which runs pairs [0, numPairs) of sections [0, numSections) over
      numSamples samples of inputs[lane], writes each frame's results to frames (2 numPairs
      doubles a frame, lane by lane) and returns a bit per lane (1 << lane) whose results were
      not all finite.
*/
template <typename Kernel>
class SideBySideChunks
{
public:
    using Cascade = typename Kernel::Cascade;

    /** Samples per stretch: small enough for the results to sit on the stack. */
    static constexpr int chunkLength = 128;

    /** One sample through every section of the cascade (at least one): in and out in single
        precision. A result that is not a finite single-precision value clears the cascade's
        history and yields silence, so one bad sample never silences the cascade for good. */
    static float processSample (Cascade& cascade, float input) noexcept
    {
        const auto sample = Kernel::processSections (cascade, (double) input);

        // Also catches NaN, which fails every comparison.
        if (! (std::abs (sample) <= largestFloat))
        {
            Kernel::clearHistory (cascade);
            return 0.0f;
        }

        return (float) sample;
    }

    /** Filters numLanes blocks in place, blocks[lane] of numSamples samples through
        cascades[lane]. Side by side when every cascade has the same section count (at most
        Kernel::maxSections) and can run so; otherwise one after the other. */
    static void process (Cascade* const* cascades, double* const* blocks, int numLanes, int numSamples) noexcept
    {
        jassert (numLanes >= 0 && numLanes <= Kernel::maxLanes);

        if (numLanes <= 0 || numSamples <= 0)
            return;

        const auto numSections = Kernel::getNumSections (*cascades[0]);
        auto sideBySide = EXL_DSP_SSE2_LANES && numSections > 0 && numSections <= Kernel::maxSections;

        for (int lane = 0; lane < numLanes; ++lane)
            sideBySide = sideBySide && Kernel::getNumSections (*cascades[lane]) == numSections
                         && Kernel::canRunSideBySide (*cascades[lane]);

        if (! sideBySide)
        {
            for (int lane = 0; lane < numLanes; ++lane)
                processOneByOne (*cascades[lane], blocks[lane], numSamples);

            return;
        }

#if EXL_DSP_SSE2_LANES
        Lanes lanes (cascades, numLanes, numSections);
        lanes.process (blocks, numSamples);
#endif
    }

private:
    /** An empty cascade leaves the block as it is. */
    static void processOneByOne (Cascade& cascade, double* block, int numSamples) noexcept
    {
        if (Kernel::getNumSections (cascade) == 0)
            return;

        for (int i = 0; i < numSamples; ++i)
            block[i] = (double) processSample (cascade, (float) block[i]);
    }

#if EXL_DSP_SSE2_LANES
    static constexpr int lanesPerPair = 2;
    static constexpr int maxPairs = Kernel::maxLanes / lanesPerPair;
    using SectionPair = typename Kernel::SectionPair;
    using Row = SectionPair[maxPairs];

    /** The committed and working state of one side-by-side run. */
    class Lanes
    {
    public:
        Lanes (Cascade* const* cascadesToRun, int lanesToRun, size_t sectionsPerCascade) noexcept
            : cascades (cascadesToRun), numLanes (lanesToRun), numSections (sectionsPerCascade),
              numPairs ((lanesToRun + lanesPerPair - 1) / lanesPerPair)
        {
        }

        void process (double* const* blocks, int numSamples) noexcept
        {
            for (int lane = 0; lane < numLanes; ++lane)
                loadLane (lane);

            const auto stride = numPairs * lanesPerPair;
            alignas (16) double frames[chunkLength * Kernel::maxLanes];
            static constexpr double silence[chunkLength] {};
            const auto presentLanes = (1 << numLanes) - 1;

            for (int start = 0; start < numSamples; start += chunkLength)
            {
                const auto length = std::min (chunkLength, numSamples - start);
                const double* inputs[Kernel::maxLanes];

                // Lanes beyond numLanes run silence that nobody reads.
                for (int lane = 0; lane < stride; ++lane)
                    inputs[lane] = lane < numLanes ? blocks[lane] + start : silence;

                for (size_t section = 0; section < numSections; ++section)
                    std::copy (committed[section], committed[section] + numPairs, working[section]);

                const auto badLanes = Kernel::run (working, numSections, numPairs, inputs, frames, length) & presentLanes;

                if (badLanes == 0)
                {
                    for (size_t section = 0; section < numSections; ++section)
                        std::copy (working[section], working[section] + numPairs, committed[section]);

                    copyOut (frames, stride, blocks, start, length);
                    continue;
                }

                for (int lane = 0; lane < numLanes; ++lane)
                {
                    auto* block = blocks[lane] + start;

                    if ((badLanes & (1 << lane)) == 0)
                    {
                        for (size_t section = 0; section < numSections; ++section)
                            Kernel::copySectionState (working[section][lane / lanesPerPair], committed[section][lane / lanesPerPair], lane % lanesPerPair);

                        copyLane (frames, stride, lane, block, length);
                        continue;
                    }

                    // Rare: this stretch of the lane goes again one sample at a time.
                    storeLane (lane);
                    processOneByOne (*cascades[lane], block, length);
                    loadLane (lane);
                }
            }

            for (int lane = 0; lane < numLanes; ++lane)
                storeLane (lane);
        }

    private:
        void loadLane (int lane) noexcept
        {
            for (size_t section = 0; section < numSections; ++section)
                Kernel::loadSection (committed[section][lane / lanesPerPair], lane % lanesPerPair, *cascades[lane], section);
        }

        void storeLane (int lane) noexcept
        {
            for (size_t section = 0; section < numSections; ++section)
                Kernel::storeSection (committed[section][lane / lanesPerPair], lane % lanesPerPair, *cascades[lane], section);
        }

        /** Lane l of every frame into blocks[l] from start on, two lanes to a register. */
        void copyOut (const double* frames, int stride, double* const* blocks, int start, int length) const noexcept
        {
            int lane = 0;

            for (; lane + 1 < numLanes; lane += lanesPerPair)
            {
                auto* low = blocks[lane] + start;
                auto* high = blocks[lane + 1] + start;

                for (int i = 0; i < length; ++i)
                {
                    const auto pair = _mm_load_pd (frames + i * stride + lane);
                    _mm_storel_pd (low + i, pair);
                    _mm_storeh_pd (high + i, pair);
                }
            }

            for (; lane < numLanes; ++lane)
                copyLane (frames, stride, lane, blocks[lane] + start, length);
        }

        static void copyLane (const double* frames, int stride, int lane, double* block, int length) noexcept
        {
            for (int i = 0; i < length; ++i)
                block[i] = frames[i * stride + lane];
        }

        Cascade* const* cascades;
        int numLanes;
        size_t numSections;
        int numPairs;
        Row committed[Kernel::maxSections] {};
        Row working[Kernel::maxSections];
    };
#endif
};
} // namespace exl::dsp
