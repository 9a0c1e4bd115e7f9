/*
 * Tests ButterFilter, a cascade of CascadedIIRFilter stages. It checks the designs against the
 * analytic Butterworth response of a bilinear-transform design with a pre-warped cutoff and
 * against textbook coefficients, and it runs single-precision sines through DirectFilterProcessor.
 * Filters are set up in the order setNumStages, prepare, setFilterType, design. cascadeMagnitude
 * evaluates the stages' response at a frequency, while measuredGain measures what a running
 * processor actually passes. Further tests cover resizing the cascade, reset, copying, the stage's
 * state-variable all-pass form, parameter ramps, band designs, cutoffs at or above half the rate,
 * and recovery from non-finite or huge input.
 */
#include "FilterResponse.h"
#include "engine/exl/dsp/ButterFilter.h"
#include "engine/exl/dsp/Constants.h"
#include "engine/exl/dsp/DirectFilterProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
using exl::dsp::ButterFilter;
using exl::dsp::CascadedIIRFilter;
using filter_response::cascadeMagnitude;

constexpr double pi = 3.141592653589793;

// The Butterworth magnitude of a bilinear-transform design with a pre-warped cutoff.
double butterworthMagnitude (int type, size_t numStages, double cutoffHz, double frequencyHz, double sampleRate)
{
    // This is the bilinear transform's frequency warping, so the ratio equals 1 exactly at the
    // cutoff at any sample rate.
    const auto warped = std::tan (pi * frequencyHz / sampleRate) / std::tan (pi * cutoffHz / sampleRate);
    // The high-pass response is the low-pass one with the ratio inverted.
    const auto ratio = type == CascadedIIRFilter::lowPass ? warped : 1.0 / warped;
    // The exponent is 4 * numStages = 2N for a cascade of two-pole stages. At the cutoff the ratio
    // is 1, giving 1/sqrt(2), or -3.0103 dB.
    return 1.0 / std::sqrt (1.0 + std::pow (ratio, 4.0 * (double) numStages));
}

ButterFilter makeFilter (int type, size_t numStages, double cutoffHz, double sampleRate)
{
    ButterFilter filter;
    filter.setNumStages (numStages);
    filter.prepare (sampleRate);
    filter.setFilterType (type);
    filter.design (cutoffHz, 1.0);
    return filter;
}

// Steady-state gain of a sine through the processor: output RMS over input RMS in the last half second.
double measuredGain (exl::dsp::DirectFilterProcessor<ButterFilter>& processor, double frequencyHz, double sampleRate)
{
    // One second of samples is run. Only the second half is measured, so the filter's start-up
    // transient stays out of both energies.
    const auto numSamples = (int) sampleRate;
    double inputEnergy = 0.0;
    double outputEnergy = 0.0;

    for (int i = 0; i < numSamples; ++i)
    {
        // The input is rounded to float before both processing and measuring, so the ratio
        // compares like with like.
        const auto input = (float) std::sin (2.0 * pi * frequencyHz * i / sampleRate);
        const auto output = (double) processor.processSample (input);

        if (i >= numSamples / 2)
        {
            inputEnergy += (double) input * input;
            outputEnergy += output * output;
        }
    }

    return std::sqrt (outputEnergy / inputEnergy);
}

//==============================================================================
struct DesignCase
{
    int type;
    size_t numStages;
    double cutoffHz;
    double sampleRate;
};

class ButterworthDesign : public ::testing::TestWithParam<DesignCase>
{
};

TEST_P (ButterworthDesign, MagnitudeFollowsTheButterworthFormula)
{
    const auto& c = GetParam();
    const auto filter = makeFilter (c.type, c.numStages, c.cutoffHz, c.sampleRate);

    for (const auto ratio : { 0.125, 0.5, 0.8, 1.0, 1.25, 2.0, 8.0 })
    {
        const auto frequencyHz = c.cutoffHz * ratio;
        // Near half the rate the tangent in the formula grows without bound, so frequencies within
        // 1% of it are skipped. For the 15000 Hz cut at 44100 Hz this drops the ratios of 1.5 and
        // above.
        if (frequencyHz >= 0.49 * c.sampleRate)
            continue;

        const auto expected = butterworthMagnitude (c.type, c.numStages, c.cutoffHz, frequencyHz, c.sampleRate);
        // The tolerance is absolute plus relative, so tiny stop-band magnitudes are still checked
        // meaningfully.
        EXPECT_NEAR (cascadeMagnitude (filter, frequencyHz), expected, 1.0e-6 + expected * 1.0e-6)
            << "at " << frequencyHz << " Hz";
    }

    EXPECT_NEAR (20.0 * std::log10 (cascadeMagnitude (filter, c.cutoffHz)), -3.0103, 1.0e-3);
}

INSTANTIATE_TEST_SUITE_P (
    LowAndHighPass,
    ButterworthDesign,
    ::testing::Values (DesignCase { CascadedIIRFilter::lowPass, 1, 1000.0, 44100.0 },
                       DesignCase { CascadedIIRFilter::lowPass, 2, 370.0, 48000.0 },
                       DesignCase { CascadedIIRFilter::lowPass, 4, 5000.0, 96000.0 },
                       DesignCase { CascadedIIRFilter::lowPass, 8, 60.0, 192000.0 },
                       DesignCase { CascadedIIRFilter::lowPass, 8, 15000.0, 44100.0 },
                       DesignCase { CascadedIIRFilter::highPass, 1, 1000.0, 44100.0 },
                       DesignCase { CascadedIIRFilter::highPass, 2, 2950.0, 48000.0 },
                       DesignCase { CascadedIIRFilter::highPass, 4, 100.0, 96000.0 },
                       DesignCase { CascadedIIRFilter::highPass, 8, 8000.0, 192000.0 },
                       DesignCase { CascadedIIRFilter::highPass, 8, 25.0, 44100.0 }));

// At a quarter of the rate, k = tan(pi/4) = 1. The second-order bilinear Butterworth then has b =
// [1, 2, 1] / (2 + √2) and a1 = 2(k² - 1) / norm = 0. Its a2 is (1 - √2 k + k²) / norm = (2 - √2)
// / (2 + √2).
TEST (ButterFilter, QuarterRateLowPassSectionHasTheTextbookCoefficients)
{
    const auto filter = makeFilter (CascadedIIRFilter::lowPass, 1, 11025.0, 44100.0);
    const auto& stage = filter.getStages()[0];
    const auto sqrt2 = std::sqrt (2.0);
    const auto norm = 2.0 + sqrt2;

    EXPECT_NEAR (stage.b[0], 1.0 / norm, 1.0e-12);
    EXPECT_NEAR (stage.b[1], 2.0 / norm, 1.0e-12);
    EXPECT_NEAR (stage.b[2], 1.0 / norm, 1.0e-12);
    EXPECT_NEAR (stage.a[0], 1.0, 1.0e-12);
    EXPECT_NEAR (stage.a[1], 0.0, 1.0e-12);
    EXPECT_NEAR (stage.a[2], (2.0 - sqrt2) / norm, 1.0e-12);

    EXPECT_NEAR (cascadeMagnitude (filter, 0.0), 1.0, 1.0e-12);
    // With b = [1, 2, 1] the numerator has a double zero at half the rate, so the low pass is
    // exactly 0 there.
    EXPECT_NEAR (cascadeMagnitude (filter, 22050.0), 0.0, 1.0e-12);

    const auto highPass = makeFilter (CascadedIIRFilter::highPass, 1, 11025.0, 44100.0);
    EXPECT_NEAR (cascadeMagnitude (highPass, 0.0), 0.0, 1.0e-12);
    EXPECT_NEAR (cascadeMagnitude (highPass, 22050.0), 1.0, 1.0e-12);
}

// This measures a running processor fed float input. Its tolerance is looser than that of the
// design-only tests.
TEST (ButterFilter, ProcessedSineMatchesTheDesignInSinglePrecision)
{
    exl::dsp::DirectFilterProcessor<ButterFilter> processor;
    processor.filter.setNumStages (4);
    processor.filter.prepare (48000.0);
    processor.filter.setFilterType (CascadedIIRFilter::highPass);
    processor.filter.design (1000.0, 1.0);

    for (const auto frequencyHz : { 500.0, 1000.0, 4000.0 })
    {
        const auto expected = butterworthMagnitude (CascadedIIRFilter::highPass, 4, 1000.0, frequencyHz, 48000.0);
        EXPECT_NEAR (measuredGain (processor, frequencyHz, 48000.0), expected, 2.0e-3) << frequencyHz << " Hz";
    }
}

TEST (ButterFilter, UnknownFilterTypeSelectsTheLowPass)
{
    // Type 7 is none of the known types, and the filter reports and behaves as a low pass.
    auto filter = makeFilter (7, 2, 1000.0, 44100.0);
    EXPECT_EQ (filter.getFilterType(), CascadedIIRFilter::lowPass);
    EXPECT_NEAR (cascadeMagnitude (filter, 10.0), 1.0, 1.0e-6);
    EXPECT_LT (cascadeMagnitude (filter, 10000.0), 1.0e-3);
}

TEST (ButterFilter, ChangingTheSectionCountKeepsTheFirstSections)
{
    auto filter = makeFilter (CascadedIIRFilter::lowPass, 4, 1000.0, 44100.0);
    exl::dsp::DirectFilterProcessor<ButterFilter> processor;
    processor.filter = filter;

    // Runs an uneven signal so that every stage holds non-zero history before the resize.
    for (int i = 0; i < 64; ++i)
        processor.processSample (i % 7 == 0 ? 1.0f : -0.25f);

    const auto stagesBefore = processor.filter.getStages();
    // Shrinking to two stages and growing back to four must keep the first two stages' history and
    // coefficients.
    processor.filter.setNumStages (2);
    processor.filter.setNumStages (4);
    const auto& stagesAfter = processor.filter.getStages();

    for (size_t i = 0; i < 2; ++i)
    {
        EXPECT_EQ (stagesAfter[i].x, stagesBefore[i].x);
        EXPECT_EQ (stagesAfter[i].y, stagesBefore[i].y);
        EXPECT_EQ (stagesAfter[i].b, stagesBefore[i].b);
    }

    for (size_t i = 2; i < 4; ++i)
    {
        // The regrown stages come back zeroed, and their g target of 0 blocks the signal.
        EXPECT_EQ (stagesAfter[i].y, (std::array<double, 3> {}));
        EXPECT_EQ (stagesAfter[i].b, (std::array<double, 3> {}));
        EXPECT_EQ (stagesAfter[i].g.getTargetValue(), 0.0);
    }

    // Until the next design the new sections pass nothing.
    EXPECT_EQ (processor.processSample (1.0f), 0.0f);
}

TEST (ButterFilter, ResetSilencesUntilTheNextDesign)
{
    exl::dsp::DirectFilterProcessor<ButterFilter> processor;
    // There is no prepare or setFilterType here, and design alone still produces output after
    // reset.
    processor.filter.setNumStages (2);
    processor.filter.design (1000.0, 1.0);
    processor.processSample (1.0f);

    // reset clears the coefficients as well as the history, so every output is exactly 0 until
    // design runs again.
    processor.filter.reset();
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ (processor.processSample (1.0f), 0.0f);

    processor.filter.design (1000.0, 1.0);
    EXPECT_GT (processor.processSample (1.0f), 0.0f);
}

TEST (ButterFilter, CopiesDesignWithTheirOwnType)
{
    auto original = makeFilter (CascadedIIRFilter::highPass, 2, 1000.0, 44100.0);
    auto copy = original;
    // The copy keeps its own high-pass type. At its 2000 Hz cut it gives sqrt(0.5), and at 20 Hz
    // it is nearly silent, even though the original was switched afterwards.
    original.setFilterType (CascadedIIRFilter::lowPass);
    copy.design (2000.0, 1.0);

    EXPECT_NEAR (cascadeMagnitude (copy, 2000.0), std::sqrt (0.5), 1.0e-9);
    EXPECT_LT (cascadeMagnitude (copy, 20.0), 1.0e-6);
}

//==============================================================================
TEST (CascadedIIRFilterStage, AllPassCoefficientsGiveTheStateVariableAllPass)
{
    const auto sampleRate = 48000.0;
    const auto cutoffHz = 3000.0;
    const auto q = exl::dsp::invSqrt2;
    const auto k = std::tan (pi * cutoffHz / sampleRate);

    // This is the second-order denominator of the bilinear design with k = tan(pi * fc / fs),
    // normalised so that a[0] = 1.
    std::array<double, 3> a { 1.0 + k / q + k * k, 2.0 * k * k - 2.0, 1.0 - k / q + k * k };
    for (auto& coefficient : a)
        coefficient /= (1.0 + k / q + k * k);

    CascadedIIRFilter::Stage stage;
    // The numerator is the denominator reversed, which makes the stage an all-pass: numerator and
    // denominator have equal magnitude at every frequency.
    stage.setCoefficients ({ a[2], a[1], a[0] }, a);

    EXPECT_NEAR (stage.g.getTargetValue(), k, 1.0e-12);
    // With q = 1/√2, r = 1/(2q) ≈ 0.707 and bandMix = -1/q = -√2 ≈ -1.414.
    EXPECT_NEAR (stage.r.getTargetValue(), 1.0 / (2.0 * q), 1.0e-12);
    EXPECT_NEAR (stage.highMix.getTargetValue(), 1.0, 1.0e-12);
    EXPECT_NEAR (stage.lowMix.getTargetValue(), 1.0, 1.0e-12);
    EXPECT_NEAR (stage.bandMix.getTargetValue(), -1.0 / q, 1.0e-12);

    // Processed as a state-variable filter it passes every frequency at unity gain.
    for (const auto frequencyHz : { 100.0, 3000.0, 15000.0 })
    {
        CascadedIIRFilter::Stage section = stage;
        // Each frequency starts from clear history, so no state carries over from the previous
        // sine.
        section.clearHistory();
        double peak = 0.0;

        for (int i = 0; i < 48000; ++i)
        {
            const auto output = section.processStateVariable (std::sin (2.0 * pi * frequencyHz * i / sampleRate));
            // The peak is taken only after 40000 of the 48000 samples, when the start-up transient
            // has died away.
            if (i > 40000)
                peak = std::max (peak, std::abs (output));
        }

        EXPECT_NEAR (peak, 1.0, 1.0e-3) << frequencyHz << " Hz";
    }
}

TEST (CascadedIIRFilter, PreparedSectionsRampTheirParametersOverFiveMilliseconds)
{
    auto filter = makeFilter (CascadedIIRFilter::lowPass, 1, 1000.0, 48000.0);
    filter.prepare (48000.0);
    auto& g = filter.getStages()[0].g;
    const auto before = g.getCurrentValue();

    filter.design (2000.0, 1.0);
    const auto target = g.getTargetValue();
    EXPECT_NE (before, target);
    EXPECT_TRUE (g.isSmoothing());

    // At 48000 Hz, 5 ms is 240 samples. After skipping 239 the ramp is still running, and the
    // 240th step lands exactly on the target.
    g.skip (239);
    EXPECT_TRUE (g.isSmoothing());
    EXPECT_EQ (g.getNextValue(), target);
}

TEST (CascadedIIRFilter, BandDesignsPassAndStopTheirCentre)
{
    ButterFilter bandPass;
    bandPass.setNumStages (2);
    bandPass.prepare (88200.0);
    bandPass.setFilterType (CascadedIIRFilter::bandPass);
    bandPass.design (2000.0, 0.5);

    // A bandPass design passes its 2000 Hz centre at unity and stays below 0.05 a decade either
    // side.
    EXPECT_NEAR (cascadeMagnitude (bandPass, 2000.0), 1.0, 1.0e-6);
    EXPECT_LT (cascadeMagnitude (bandPass, 200.0), 0.05);
    EXPECT_LT (cascadeMagnitude (bandPass, 20000.0), 0.05);

    ButterFilter bandStop;
    bandStop.setNumStages (2);
    bandStop.prepare (88200.0);
    bandStop.setFilterType (CascadedIIRFilter::bandStop);
    bandStop.design (2000.0, 0.5);

    // A bandStop design notches out its centre while passing DC at unity.
    EXPECT_LT (cascadeMagnitude (bandStop, 2000.0), 1.0e-6);
    EXPECT_NEAR (cascadeMagnitude (bandStop, 0.0), 1.0, 1.0e-6);
    EXPECT_NEAR (cascadeMagnitude (bandStop, 30000.0), 1.0, 0.05);
}

//==============================================================================
// At low host rates a cut may lie at or beyond half the rate; the design must stay stable.
class DesignAboveHalfTheRate : public ::testing::TestWithParam<double>
{
};

TEST_P (DesignAboveHalfTheRate, StaysStable)
{
    // Half of 22050 Hz is 11025 Hz. The cases put the cut just below, exactly at, and above that
    // point, up to 1e9 Hz.
    const auto sampleRate = 22050.0;
    const auto cutoffHz = GetParam();

    for (const auto type : { CascadedIIRFilter::lowPass, CascadedIIRFilter::highPass })
    {
        for (const size_t numStages : { 1u, 8u })
        {
            exl::dsp::DirectFilterProcessor<ButterFilter> processor;
            processor.filter.setNumStages (numStages);
            processor.filter.prepare (sampleRate);
            processor.filter.setFilterType (type);
            processor.filter.design (cutoffHz, 1.0);

            for (const auto& stage : processor.filter.getStages())
            {
                // These two conditions form the second-order stability triangle, |a2| < 1 and |a1|
                // < 1 + a2. Together they keep both poles inside the unit circle.
                EXPECT_LT (std::abs (stage.a[2]), 1.0);
                EXPECT_LT (std::abs (stage.a[1]), 1.0 + stage.a[2]);
            }

            float peak = 0.0f;
            // An impulse every 100 samples for one second. The peak must stay finite and below 4.
            for (int i = 0; i < 22050; ++i)
                peak = std::max (peak, std::abs (processor.processSample (i % 100 == 0 ? 1.0f : 0.0f)));

            EXPECT_TRUE (std::isfinite (peak));
            EXPECT_LT (peak, 4.0f);
        }
    }
}

INSTANTIATE_TEST_SUITE_P (LowRate, DesignAboveHalfTheRate, ::testing::Values (10800.0, 11025.0, 15000.0, 20000.0, 1.0e9));

TEST (DirectFilterProcessor, RecoversFromNonFiniteInput)
{
    for (const auto bad : { std::numeric_limits<float>::quiet_NaN(),
                            std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity() })
    {
        auto processor = exl::dsp::DirectFilterProcessor<ButterFilter>();
        processor.filter.setNumStages (2);
        processor.filter.prepare (44100.0);
        processor.filter.design (1000.0, 1.0);

        // A NaN or infinite input sample gives an output of exactly 0.
        EXPECT_EQ (processor.processSample (bad), 0.0f);

        float output = 0.0f;
        // A second of constant 1.0 must settle at the low pass's DC gain of 1, so the bad sample
        // left nothing behind.
        for (int i = 0; i < 44100; ++i)
            output = processor.processSample (1.0f);

        EXPECT_NEAR (output, 1.0f, 1.0e-4f);
    }
}

TEST (DirectFilterProcessor, HugeInputDoesNotLeaveTheFilterBroken)
{
    exl::dsp::DirectFilterProcessor<ButterFilter> processor;
    processor.filter.setNumStages (8);
    processor.filter.prepare (44100.0);
    processor.filter.setFilterType (CascadedIIRFilter::highPass);
    processor.filter.design (100.0, 1.0);

    // Eight samples at float's maximum drive the eight-stage high pass far beyond any normal
    // level.
    for (int i = 0; i < 8; ++i)
        processor.processSample (std::numeric_limits<float>::max());

    float output = 1.0f;
    // Four seconds of silence must bring the output back to a finite value below 1e-3.
    for (int i = 0; i < 44100 * 4; ++i)
        output = processor.processSample (0.0f);

    EXPECT_TRUE (std::isfinite (output));
    EXPECT_LT (std::abs (output), 1.0e-3f);

    // And it filters as designed again.
    for (const auto frequencyHz : { 70.0, 1000.0 })
    {
        // After the overload, the gains at 70 Hz and 1000 Hz must again match the 100 Hz high-pass
        // design.
        const auto expected = butterworthMagnitude (CascadedIIRFilter::highPass, 8, 100.0, frequencyHz, 44100.0);
        EXPECT_NEAR (measuredGain (processor, frequencyHz, 44100.0), expected, 2.0e-3) << frequencyHz << " Hz";
    }
}
} // namespace
