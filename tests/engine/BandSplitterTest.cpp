/*
 * Tests BandSplitterProcessor directly. process splits a block into low, middle and high bands,
 * and recombine writes their sum, or the middle band alone, back into the block. Helpers build
 * impulses and sines, stream a signal through in blocks of 512, and read a magnitude response from
 * an impulse response by a single-bin DFT. The tests cover a flat band sum, separation of the
 * bands, order-independent cuts, setters called before prepare, steepness changes that keep filter
 * state, and independence of the two cut pairs. They also cover cuts above half the sample rate,
 * recovery after non-finite input, and short blocks with extra channels.
 */
#include "engine/BandRule.h"
#include "engine/BandSplitterProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <random>

namespace
{
using tollomar::BandSplitterProcessor;

constexpr double pi = 3.141592653589793;
constexpr int blockSize = 512;
constexpr int numChannels = 2;

// Runs a whole signal through the splitter block by block; returns the recombined output.
juce::AudioBuffer<double> runThrough (BandSplitterProcessor& splitter, const juce::AudioBuffer<double>& input, bool middleOnly = false)
{
    juce::AudioBuffer<double> output (input.getNumChannels(), input.getNumSamples());

    for (int start = 0; start < input.getNumSamples(); start += blockSize)
    {
        const auto length = std::min (blockSize, input.getNumSamples() - start);
        juce::AudioBuffer<double> block (input.getNumChannels(), length);

        for (int channel = 0; channel < input.getNumChannels(); ++channel)
            block.copyFrom (channel, 0, input, channel, start, length);

        splitter.process (block);
        // With middleOnly set the block receives only the middle band; otherwise it receives the
        // sum of all three bands.
        splitter.recombine (block, middleOnly);

        for (int channel = 0; channel < input.getNumChannels(); ++channel)
            output.copyFrom (channel, start, block, channel, 0, length);
    }

    return output;
}

juce::AudioBuffer<double> makeImpulse (int numSamples)
{
    // A unit impulse at sample 0 on every channel, so the recombined output is the impulse
    // response.
    juce::AudioBuffer<double> buffer (numChannels, numSamples);
    buffer.clear();
    for (int channel = 0; channel < numChannels; ++channel)
        buffer.setSample (channel, 0, 1.0);
    return buffer;
}

juce::AudioBuffer<double> makeSine (double frequencyHz, double sampleRate, int numSamples)
{
    juce::AudioBuffer<double> buffer (numChannels, numSamples);
    for (int channel = 0; channel < numChannels; ++channel)
        for (int i = 0; i < numSamples; ++i)
            buffer.setSample (channel, i, std::sin (2.0 * pi * frequencyHz * i / sampleRate));
    return buffer;
}

// Correlates the response with one complex exponential. That gives the magnitude of the frequency
// response at that frequency, accurate once the response has decayed within numSamples.
double magnitudeOfResponse (const double* impulseResponse, int numSamples, double frequencyHz, double sampleRate)
{
    std::complex<double> sum;
    for (int i = 0; i < numSamples; ++i)
        sum += impulseResponse[i] * std::polar (1.0, -2.0 * pi * frequencyHz * i / sampleRate);
    return std::abs (sum);
}

double rmsOfSecondHalf (const juce::AudioBuffer<double>& buffer, int channel)
{
    // Measures the second half only, after the filters have settled. For an odd length, the extra
    // sample falls in that half.
    const auto half = buffer.getNumSamples() / 2;
    return buffer.getRMSLevel (channel, half, buffer.getNumSamples() - half);
}

// The setters run before prepare, so prepare must build the filters from the stored cuts and
// steepnesses.
BandSplitterProcessor& prepared (BandSplitterProcessor& splitter, double sampleRate, float cutA, float cutB, int lowSteepness = 0, int highSteepness = 0)
{
    splitter.setLowCut (cutA);
    splitter.setHighCut (cutB);
    splitter.setLowCutSteepness (lowSteepness);
    splitter.setHighCutSteepness (highSteepness);
    splitter.prepare (sampleRate, blockSize, numChannels);
    return splitter;
}

//==============================================================================
struct FlatCase
{
    double sampleRate;
    float cutA, cutB;
};

class BandSum : public ::testing::TestWithParam<FlatCase>
{
};

TEST_P (BandSum, IsFlatWithGentlestHighCut)
{
    const auto& c = GetParam();

    // The low cut is tried at the gentlest and the steepest index, while the high cut stays at
    // index 0, as the test name says.
    for (const auto lowSteepness : { 0, 3 })
    {
        BandSplitterProcessor splitter;
        prepared (splitter, c.sampleRate, c.cutA, c.cutB, lowSteepness, 0);

        // One second of impulse response gives the filters time to decay before the DFT.
        const auto numSamples = (int) c.sampleRate;
        const auto output = runThrough (splitter, makeImpulse (numSamples));
        const auto band = tollomar::applyBandRule (c.cutA, c.cutB);

        // The probe frequencies include both band edges after the rule has been applied, an octave
        // above the upper edge, and 0.45 of the rate.
        for (const auto frequencyHz : { 50.0, (double) band.getStart(), 1000.0, (double) band.getEnd(),
                                        2.0 * band.getEnd(), 0.45 * c.sampleRate })
        {
            // Frequencies at or above half the rate cannot be represented and are skipped. For
            // example, 40000 Hz at 22050 Hz is skipped.
            if (frequencyHz >= 0.5 * c.sampleRate)
                continue;

            for (int channel = 0; channel < numChannels; ++channel)
                EXPECT_NEAR (magnitudeOfResponse (output.getReadPointer (channel), numSamples, frequencyHz, c.sampleRate), 1.0, 1.0e-3)
                    << frequencyHz << " Hz, low steepness " << lowSteepness;
        }
    }
}

// The cases cover reversed cuts (8000, 100), a narrow pair that the rule widens (1000, 1020), and
// rates of 22050 Hz where the cuts lie above half the rate.
INSTANTIATE_TEST_SUITE_P (RatesAndCuts,
                          BandSum,
                          ::testing::Values (FlatCase { 44100.0, 370.16f, 2952.59f },
                                             FlatCase { 48000.0, 8000.0f, 100.0f },
                                             FlatCase { 96000.0, 1000.0f, 1020.0f },
                                             FlatCase { 192000.0, 60.0f, 20000.0f },
                                             FlatCase { 22050.0, 500.0f, 20000.0f },
                                             FlatCase { 22050.0, 12000.0f, 19000.0f }));

//==============================================================================
TEST (BandSplitter, SteepCutsSeparateTheBands)
{
    const auto sampleRate = 48000.0;
    BandSplitterProcessor splitter;
    prepared (splitter, sampleRate, 370.0f, 2950.0f, 3, 3);

    auto block = makeSine (1000.0, sampleRate, blockSize * 16);
    juce::AudioBuffer<double> low (numChannels, block.getNumSamples()), middle (low), high (low);

    for (int start = 0; start < block.getNumSamples(); start += blockSize)
    {
        // This buffer refers to one 512-sample window of block starting at start. The band buffers
        // are read right after process, before any other call changes them.
        juce::AudioBuffer<double> part (block.getArrayOfWritePointers(), numChannels, start, blockSize);
        splitter.process (part);

        for (int channel = 0; channel < numChannels; ++channel)
        {
            low.copyFrom (channel, start, splitter.getLowBand(), channel, 0, blockSize);
            middle.copyFrom (channel, start, splitter.getMiddleBand(), channel, 0, blockSize);
            high.copyFrom (channel, start, splitter.getHighBand(), channel, 0, blockSize);
        }
    }

    // sqrt(0.5) is the RMS of a unit sine, so the 1 kHz tone passes through the middle band at
    // full level.
    EXPECT_NEAR (rmsOfSecondHalf (middle, 0), std::sqrt (0.5), 0.01);
    EXPECT_LT (rmsOfSecondHalf (low, 0), 1.0e-4);
    EXPECT_LT (rmsOfSecondHalf (high, 0), 1.0e-4);
}

TEST (BandSplitter, SoloKeepsTheMiddleBandOnly)
{
    const auto sampleRate = 44100.0;
    BandSplitterProcessor splitter;
    prepared (splitter, sampleRate, 2000.0f, 4000.0f, 2, 2);

    // The same splitter runs both passes, so the second pass starts from the state the first pass
    // left. A 200 Hz tone lies below the 2000 Hz low cut, so solo removes it while the full sum
    // passes it.
    EXPECT_LT (rmsOfSecondHalf (runThrough (splitter, makeSine (200.0, sampleRate, 8192), true), 0), 1.0e-4);
    EXPECT_NEAR (rmsOfSecondHalf (runThrough (splitter, makeSine (200.0, sampleRate, 8192), false), 0), std::sqrt (0.5), 1.0e-3);
}

TEST (BandSplitter, CutsInEitherOrderSplitAlike)
{
    BandSplitterProcessor forward, reversed;
    prepared (forward, 48000.0, 300.0f, 3000.0f, 1, 2);
    prepared (reversed, 48000.0, 3000.0f, 300.0f, 1, 2);

    const auto input = makeSine (1234.0, 48000.0, 4096);
    const auto a = runThrough (forward, input);
    const auto b = runThrough (reversed, input);

    for (int i = 0; i < input.getNumSamples(); ++i)
        ASSERT_EQ (a.getSample (0, i), b.getSample (0, i));
}

TEST (BandSplitter, SettersBeforePrepareOnlyMoveTheBand)
{
    BandSplitterProcessor splitter;
    splitter.setLowCut (0.0f);
    // 20..70 is the rule's 50 Hz minimum-width band at the bottom of the range.
    EXPECT_EQ (splitter.getCurrentLowCut(), 20.0f);
    EXPECT_EQ (splitter.getCurrentHighCut(), 70.0f);

    splitter.setHighCut (3000.0f);
    splitter.setLowCut (400.0f);
    splitter.setHighCutSteepness (3);
    // No per-channel filters exist until prepare, so these setters only store values.
    EXPECT_EQ (splitter.getNumChannelFilters(), 0u);

    splitter.prepare (96000.0, blockSize, 3);
    // prepare creates one filter set per channel, three here, and sizes the band buffers to the
    // channel count and block size.
    ASSERT_EQ (splitter.getNumChannelFilters(), 3u);
    EXPECT_EQ (splitter.getMiddleBand().getNumChannels(), 3);
    EXPECT_EQ (splitter.getMiddleBand().getNumSamples(), blockSize);

    const auto& filters = splitter.getChannelFilters (2);
    EXPECT_EQ (filters.lowCutHighPass.first.getCutoff(), 400.0);
    EXPECT_EQ (filters.highCutLowPass.second.getCutoff(), 3000.0);
    // Steepness index 3 gives 8 stages and index 0 gives 1. The all-pass chain follows the
    // high-cut steepness.
    EXPECT_EQ (filters.highCutHighPass.first.getNumStages(), 8u);
    EXPECT_EQ (filters.lowCutLowPass.first.getNumStages(), 1u);
    EXPECT_EQ (filters.allPassStages.size(), 8u);
    EXPECT_EQ (filters.highCutLowPass.first.getSampleRate(), 96000.0);
}

TEST (BandSplitter, HighCutSteepnessSetsTheAllPassSections)
{
    BandSplitterProcessor splitter;
    prepared (splitter, 44100.0, 500.0f, 5000.0f, 0, 3);
    const auto& filters = splitter.getChannelFilters (0);
    EXPECT_EQ (filters.allPassStages.size(), 8u);
    EXPECT_EQ (filters.highCutLowPass.first.getNumStages(), 8u);

    runThrough (splitter, makeSine (300.0, 44100.0, 1024));
    // The first all-pass stage holds state from the 300 Hz run; that state is the x member read
    // here.
    const auto firstState = filters.allPassStages[0].x;

    splitter.setHighCutSteepness (0);
    ASSERT_EQ (filters.allPassStages.size(), 1u);
    // Reducing the steepness to one section keeps the state of the surviving stage, so audio is
    // not reset.
    EXPECT_EQ (filters.allPassStages[0].x, firstState);
    EXPECT_EQ (filters.highCutHighPass.second.getNumStages(), 1u);
}

TEST (BandSplitter, MovingOneCutLeavesTheOtherPairsAlone)
{
    BandSplitterProcessor splitter;
    prepared (splitter, 48000.0, 300.0f, 3000.0f);
    const auto& filters = splitter.getChannelFilters (1);
    // A copy of the low-cut low-pass coefficients, taken before the high cut moves.
    const auto lowCutCoefficients = filters.lowCutLowPass.first.getFilter().getStages()[0].b;

    splitter.setHighCut (6000.0f);
    // Moving the high cut must leave the low-cut pair's coefficients and cutoffs alone.
    EXPECT_EQ (filters.lowCutLowPass.first.getFilter().getStages()[0].b, lowCutCoefficients);
    EXPECT_EQ (filters.lowCutHighPass.second.getCutoff(), 300.0);
    EXPECT_EQ (filters.highCutLowPass.first.getCutoff(), 6000.0);
    EXPECT_EQ (splitter.getCurrentHighCut(), 6000.0f);

    splitter.setLowCut (200.0f);
    EXPECT_EQ (filters.lowCutLowPass.first.getCutoff(), 200.0);
    // The reverse holds as well: moving the low cut leaves the high-cut pair on 6000.
    EXPECT_EQ (filters.highCutHighPass.first.getCutoff(), 6000.0);
}

//==============================================================================
// The host may run at rates where a cut lies above half the rate, and may send garbage.
class LowRateSteepness : public ::testing::TestWithParam<int>
{
};

TEST_P (LowRateSteepness, StaysBoundedWithCutsAboveHalfTheRate)
{
    const auto steepness = GetParam();
    BandSplitterProcessor splitter;
    // At 22050 Hz half the rate is 11025, so the 20000 Hz cut, and any part of the band above
    // 11025, cannot be reached.
    prepared (splitter, 22050.0, 10000.0f, 20000.0f, steepness, steepness);

    // A fixed seed makes the noise, and so any failure, reproducible.
    std::mt19937 random (42);
    std::uniform_real_distribution<double> noise (-1.0, 1.0);
    juce::AudioBuffer<double> input (numChannels, 22050);
    for (int channel = 0; channel < numChannels; ++channel)
        for (int i = 0; i < input.getNumSamples(); ++i)
            input.setSample (channel, i, noise (random));

    const auto output = runThrough (splitter, input);
    for (int i = 0; i < output.getNumSamples(); ++i)
    {
        ASSERT_TRUE (std::isfinite (output.getSample (0, i)));
        // The input stays within ±1, so the output is allowed gain up to 8 but nothing unbounded.
        ASSERT_LT (std::abs (output.getSample (0, i)), 8.0);
    }
}

INSTANTIATE_TEST_SUITE_P (AllSteepnesses, LowRateSteepness, ::testing::Values (0, 1, 2, 3));

TEST (BandSplitter, RecoversFromNonFiniteInput)
{
    for (const auto steepness : { 0, 3 })
    {
        BandSplitterProcessor splitter;
        prepared (splitter, 48000.0, 300.0f, 3000.0f, steepness, steepness);

        juce::AudioBuffer<double> poison (numChannels, blockSize);
        poison.clear();
        // A NaN, an infinity and a huge finite value are placed on different channels and samples.
        poison.setSample (0, 10, std::numeric_limits<double>::quiet_NaN());
        poison.setSample (1, 20, std::numeric_limits<double>::infinity());
        poison.setSample (1, 30, 1.0e300);
        runThrough (splitter, poison);

        // After the poison block, a clean second of sine must give finite samples on both channels
        // and full unit-sine RMS in its second half.
        const auto output = runThrough (splitter, makeSine (1000.0, 48000.0, 48000));
        for (int channel = 0; channel < numChannels; ++channel)
        {
            for (int i = 0; i < output.getNumSamples(); ++i)
                ASSERT_TRUE (std::isfinite (output.getSample (channel, i))) << "steepness " << steepness;

            EXPECT_NEAR (rmsOfSecondHalf (output, channel), std::sqrt (0.5), 0.01);
        }
    }
}

TEST (BandSplitter, ShortBlocksAndExtraChannelsAreHandled)
{
    BandSplitterProcessor splitter;
    prepared (splitter, 44100.0, 300.0f, 3000.0f);

    // One channel more than prepared, and 17 samples, far fewer than blockSize.
    juce::AudioBuffer<double> block (numChannels + 1, 17);
    block.clear();
    block.setSample (2, 3, 1.0);
    splitter.process (block);
    // The band buffers take the block's length but keep only the prepared channel count.
    EXPECT_EQ (splitter.getLowBand().getNumSamples(), 17);
    EXPECT_EQ (splitter.getHighBand().getNumChannels(), numChannels);

    splitter.recombine (block, false);
    EXPECT_EQ (block.getNumChannels(), numChannels + 1);
    // The extra channel carried an impulse at sample 3, and recombine leaves it silent while the
    // block keeps its three channels.
    EXPECT_EQ (block.getMagnitude (2, 0, 17), 0.0);
}
} // namespace
