/*
 * Checks CutFilterPair, a pair of CutFilters built from one mode, mostly by reading the combined
 * magnitude response from the filters' design rather than by running audio. makePair sets a pair
 * up in the order the tests rely on: construct with a mode, prepare with a sample rate, then set
 * steepness and cutoff. A table of steepness values checks how many stages each filter gets and
 * the slope that follows. Further tests pin down the mode mapping, how the cutoff is stored, the
 * unprepared defaults, and that a steepness change keeps the cutoff and the first stage's history.
 */
#include "engine/CutFilterPair.h"
#include "exl/dsp/FilterResponse.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using tollomar::CutFilter;
using tollomar::CutFilterPair;

// Linear magnitude of one filter's whole stage cascade at frequencyHz, read from its design rather
// than measured on a signal.
double magnitudeAt (const CutFilter& filter, double frequencyHz)
{
    return filter_response::cascadeMagnitude (filter.getFilter(), frequencyHz);
}

double pairDecibels (const CutFilterPair& pair, double frequencyHz)
{
    // The pair's gain in dB comes from the product of the two magnitudes. A product of 0.5 gives
    // 20·log10(0.5) ≈ -6.0206 dB, which is 1/√2 from each of two equal filters.
    return 20.0 * std::log10 (magnitudeAt (pair.first, frequencyHz) * magnitudeAt (pair.second, frequencyHz));
}

CutFilterPair makePair (int mode, int steepness, float cutoffHz, double sampleRate)
{
    // Any mode value other than highPassMode gives a low-pass pair, as
    // ModeOneIsHighPassAnyOtherLowPass shows.
    CutFilterPair pair (mode);
    pair.prepare (sampleRate);
    pair.setSteepness (steepness);
    pair.setCutoff (cutoffHz);
    return pair;
}

struct SteepnessCase
{
    // The value handed to setSteepness; numStages is the stage count each filter of the pair must
    // then report.
    int steepness;
    size_t numStages;
};

class CutFilterSteepness : public ::testing::TestWithParam<SteepnessCase>
{
};

TEST_P (CutFilterSteepness, GivesItsSectionCountAndSlope)
{
    const auto& c = GetParam();

    // Both modes share one table row, so a stage count must not depend on the mode.
    for (const auto mode : { int (CutFilterPair::lowPassMode), int (CutFilterPair::highPassMode) })
    {
        const auto pair = makePair (mode, c.steepness, 100.0f, 96000.0);
        EXPECT_EQ (pair.first.getNumStages(), c.numStages);
        EXPECT_EQ (pair.second.getNumStages(), c.numStages);

        // -6 dB at the cutoff; far from it the pair falls at 24 dB per octave per section.
        EXPECT_NEAR (pairDecibels (pair, 100.0), -6.0206, 1.0e-3);

        // These frequencies sit three and four octaves past the 100 Hz cutoff on the stop side:
        // 800 and 1600 Hz above it, or 12.5 and 6.25 Hz below it. Being one octave apart, their dB
        // difference is the slope per octave.
        const auto stopA = mode == CutFilterPair::lowPassMode ? 800.0 : 12.5;
        const auto stopB = mode == CutFilterPair::lowPassMode ? 1600.0 : 6.25;
        const auto slope = pairDecibels (pair, stopA) - pairDecibels (pair, stopB);
        // The expected slope is 24 dB per octave per stage, and the tolerance grows with the
        // count: 8 stages expect 192 dB within 0.1·8 + 1 = 1.8 dB.
        EXPECT_NEAR (slope, 24.0 * (double) c.numStages, 0.1 * (double) c.numStages + 1.0);
    }
}

// Steepness 0 to 3 doubles the stage count from 1 to 8; the out-of-range values 7 and -1 both give
// a single stage.
INSTANTIATE_TEST_SUITE_P (Table,
                          CutFilterSteepness,
                          ::testing::Values (SteepnessCase { 0, 1 },
                                             SteepnessCase { 1, 2 },
                                             SteepnessCase { 2, 4 },
                                             SteepnessCase { 3, 8 },
                                             SteepnessCase { 7, 1 },
                                             SteepnessCase { -1, 1 }));

TEST (CutFilterPair, ModeOneIsHighPassAnyOtherLowPass)
{
    // getFilterType reports 1 for mode value 1, and 0 for mode 0 or any other value such as 5.
    EXPECT_EQ (CutFilterPair (1).first.getFilterType(), 1);
    EXPECT_EQ (CutFilterPair (1).second.getFilterType(), 1);
    EXPECT_EQ (CutFilterPair (0).first.getFilterType(), 0);
    EXPECT_EQ (CutFilterPair (5).second.getFilterType(), 0);
}

TEST (CutFilterPair, StoresTheCutoffWidenedFromSinglePrecision)
{
    auto pair = makePair (CutFilterPair::lowPassMode, 0, 0.1f, 44100.0);
    // setCutoff takes a float, so 0.1f is stored as its widened double, which is not the double
    // literal 0.1. Exact equality shows there is no rounding in between.
    EXPECT_EQ (pair.first.getCutoff(), (double) 0.1f);
    EXPECT_EQ (pair.second.getCutoff(), (double) 0.1f);
}

TEST (CutFilterPair, UnpreparedPairIsDesignedForOneHertzAt44100)
{
    // Without prepare, the CutFilter reports a sample rate of 1.0 while its inner filter is
    // designed at 44100 Hz, and the pair still sits at -6 dB at 1 Hz.
    CutFilterPair pair (CutFilterPair::highPassMode);
    EXPECT_EQ (pair.first.getSampleRate(), 1.0);
    EXPECT_EQ (pair.first.getFilter().getSampleRate(), 44100.0);
    EXPECT_NEAR (pairDecibels (pair, 1.0), -6.0206, 1.0e-3);
}

TEST (CutFilterPair, SteepnessChangeKeepsTheCutoffAndHistory)
{
    auto pair = makePair (CutFilterPair::lowPassMode, 3, 500.0f, 48000.0);
    // A constant 1.0 drives the stages so their output history is non-zero before the steepness
    // change.
    double samples[64];
    for (auto& sample : samples)
        sample = 1.0;

    // As the band splitter runs a pair: the whole block through the first filter, then the second.
    double* const blocks[] = { samples };
    // Each call hands CutFilter::process a single filter pointer and the one-entry block list,
    // with 64 samples.
    for (auto* filter : { &pair.first, &pair.second })
        CutFilter::process (&filter, blocks, 1, 64);

    // A copy of the first stage's output history, compared whole after the change.
    const auto firstHistory = pair.first.getFilter().getStages()[0].y;
    ASSERT_NE (firstHistory[1], 0.0) << "the block never reached the first filter";
    // Going from 8 stages to 2 must leave the cutoff, the first stage's history and the -6 dB
    // point at 500 Hz unchanged.
    pair.setSteepness (1);

    EXPECT_EQ (pair.first.getCutoff(), 500.0);
    EXPECT_EQ (pair.first.getFilter().getStages()[0].y, firstHistory);
    EXPECT_NEAR (pairDecibels (pair, 500.0), -6.0206, 1.0e-3);
}
} // namespace
