#pragma once

#include "engine/CutFilter.h"

namespace tollomar
{
/**
    Two identical cut filters meant to run in series (a Linkwitz-Riley-style pair): -6 dB at the
    cutoff and twice the steepness of one filter. The band splitter runs a whole block through
    every pair's first filter, then through the second, many filters side by side
    (CutFilter::process), so the pair has no processing of its own.
*/
class CutFilterPair
{
public:
    /** Modes of the constructor. */
    enum Mode
    {
        lowPassMode = 0,
        highPassMode = 1
    };

    /** Builds a high-pass pair for highPassMode and a low-pass pair for any other mode. */
    explicit CutFilterPair (int mode);

    /** Prepares both filters at the sample rate in Hz. */
    void prepare (double sampleRate) noexcept;

    /** New cutoff in Hz for both filters, redesigned at once. */
    void setCutoff (float cutoffHz) noexcept;

    /** New steepness index for both filters: 0, 1, 2, 3 give 1, 2, 4, 8 sections (12, 24, 48,
        96 dB per octave per filter); any other index gives 1. */
    void setSteepness (int steepnessIndex) noexcept;

    /** Sections per filter for a steepness index. */
    static size_t getNumStagesForSteepness (int steepnessIndex) noexcept;

    CutFilter first;
    CutFilter second;
};
} // namespace tollomar
