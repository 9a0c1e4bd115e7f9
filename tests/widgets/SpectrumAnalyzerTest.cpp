/*
 * Tests for exl::SpectrumAnalyzer, driven through a SampleBuffer the way the audio thread would
 * feed it. Feeder appends in chunks the ring can hold and waits until the analyser has taken them
 * and produced exactly the number of spectra that spraAfter predicts. The tests check several
 * results: a bin-centred full-scale sine shows an averaged 0.4 in its bin, with Hann sidelobes
 * beside it. Levels follow magnitude in decibels on an 80 dB scale. Peaks fall at a doubling rate.
 * Positions follow the square of a log law that is clamped to 0..1. All analysers share one named
 * thread that lives only as long as some analyser uses it.
 */
#include "widgets/exl/SpectrumAnalyzer.h"
#include "widgets/exl/SpectrumAnalyzerComponent.h"

#include "engine/SampleBuffer.h"
#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <limits>
#include <thread>
#include <vector>

namespace
{
using exl::SpectrumAnalyzer;
using test_support::waitUntil;

// Every frame completes once per frameLength samples, frame k first after frameLength - k hops.
int spectraAfter (int totalSamples)
{
    // Frame k starts k hops later than frame 0, so it completes its first spectrum k hops sooner.
    // Its total is (samples + k * frameHop) / frameLength, and the integer division drops any
    // partial frame.
    int count = 0;
    for (int k = 0; k < SpectrumAnalyzer::numFrames; ++k)
        count += (totalSamples + k * SpectrumAnalyzer::frameHop) / SpectrumAnalyzer::frameLength;
    return count;
}

std::vector<double> sine (int numSamples, double frequencyHz, double sampleRate, double amplitude = 1.0)
{
    // Starts at phase 0, at the given amplitude.
    std::vector<double> values (static_cast<size_t> (numSamples));
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = amplitude * std::sin (juce::MathConstants<double>::twoPi * frequencyHz * static_cast<double> (i) / sampleRate);
    return values;
}

// The centre frequency of a bin for an fftSize-point transform.
double binFrequency (int bin, double sampleRate) { return bin * sampleRate / SpectrumAnalyzer::fftSize; }

// Samples after which the last spectrum of every frame covers only what was fed since `since`.
constexpr int settleSamples = 3 * SpectrumAnalyzer::frameLength;

// Feeds samples the way the audio thread would, never more than the ring holds, and waits until
// the analyser has taken all of them and finished every spectrum they complete.
class Feeder
{
public:
    Feeder (SampleBuffer& bufferToFeed, SpectrumAnalyzer& analyzerToWaitFor)
        : buffer (bufferToFeed), analyzer (analyzerToWaitFor) {}

    ::testing::AssertionResult feed (const std::vector<double>& samples)
    {
        // Chunks never exceed the ring's capacity or one frame length.
        const auto step = std::min (buffer.getCapacity(), SpectrumAnalyzer::frameLength);

        for (size_t start = 0; start < samples.size(); start += static_cast<size_t> (step))
        {
            const auto count = static_cast<int> (std::min (samples.size() - start, static_cast<size_t> (step)));
            // append returns how many samples it accepted, so a short count means the ring could
            // not take the whole chunk.
            if (buffer.append (samples.data() + start, count) != count)
                return ::testing::AssertionFailure() << "ring overflowed";
            if (! waitUntil ([this] { return buffer.getNumReady() == 0; }))
                return ::testing::AssertionFailure() << "analyser never drained the buffer";
        }

        // The count is cumulative across calls, because spectraAfter counts from the first sample
        // ever fed.
        totalFed += static_cast<int> (samples.size());
        const auto expected = spectraAfter (totalFed);

        // First waits for at least the expected count, then demands exactly that count. Extra
        // spectra would show that the analyser completed frames it should not have.
        if (! waitUntil ([this, expected] { return analyzer.getNumSpectraAnalysed() >= expected; }))
            return ::testing::AssertionFailure() << "only " << analyzer.getNumSpectraAnalysed()
                                                 << " of " << expected << " spectra arrived";

        if (analyzer.getNumSpectraAnalysed() != expected)
            return ::testing::AssertionFailure() << analyzer.getNumSpectraAnalysed() << " spectra instead of " << expected;

        return ::testing::AssertionSuccess();
    }

private:
    SampleBuffer& buffer;
    SpectrumAnalyzer& analyzer;
    int totalFed = 0;
};

// Maps -80 dB to 0 and 0 dB to 1. For example, 20 log10 (0.4) is about -7.96 dB, which maps to
// about 0.90.
float levelOfDecibels (double decibels) { return static_cast<float> ((decibels + 80.0) / 80.0); }
} // namespace

//==============================================================================
struct BinCase
{
    double sampleRate;
    int bin;
};

class SpectrumAnalyzerBinCentredSine : public ::testing::TestWithParam<BinCase> {};

TEST_P (SpectrumAnalyzerBinCentredSine, ShowsFullScaleAtMinusEightDecibelsInItsBin)
{
    const auto [sampleRate, bin] = GetParam();
    SampleBuffer buffer;
    buffer.prepare (sampleRate);
    SpectrumAnalyzer analyzer (buffer);
    Feeder feeder (buffer, analyzer);

    // settleSamples makes every frame's latest spectrum cover only this sine.
    ASSERT_TRUE (feeder.feed (sine (settleSamples, binFrequency (bin, sampleRate), sampleRate)));

    const auto& points = analyzer.updateDisplay();
    const auto averaged = analyzer.getAveragedSpectrum();

    // Normalised Hann window: the bin holds half the window's sum, 1024 of 2048; the stored
    // spectra are scaled by 1 / 5120 and the display doubles their mean: 0.4.
    EXPECT_NEAR (averaged[static_cast<size_t> (bin)], 0.4f, 0.004f);
    EXPECT_NEAR (points[static_cast<size_t> (bin)].level, levelOfDecibels (20.0 * std::log10 (0.4)), 0.002f);

    // The Hann main lobe: half the level one bin away, far less three bins away.
    EXPECT_NEAR (averaged[static_cast<size_t> (bin + 1)], 0.2f, 0.004f);
    EXPECT_NEAR (averaged[static_cast<size_t> (bin - 1)], 0.2f, 0.004f);
    EXPECT_LT (averaged[static_cast<size_t> (bin + 3)], 0.001f);

    const auto expectedPosition = SpectrumAnalyzer::frequencyToPosition (static_cast<float> (binFrequency (bin, sampleRate)));
    // The display position of a bin depends only on its centre frequency.
    EXPECT_FLOAT_EQ (points[static_cast<size_t> (bin)].position, expectedPosition);
}

// Different rates and bins, so that bin frequencies are worked out from each rate.
INSTANTIATE_TEST_SUITE_P (RatesAndBins, SpectrumAnalyzerBinCentredSine,
                          ::testing::Values (BinCase { 48000.0, 100 },
                                             BinCase { 44100.0, 37 },
                                             BinCase { 96000.0, 700 }));

TEST (SpectrumAnalyzer, QuieterSineShowsProportionallyLowerLevel)
{
    constexpr double sampleRate = 48000.0;
    SampleBuffer buffer;
    buffer.prepare (sampleRate);
    SpectrumAnalyzer analyzer (buffer);
    Feeder feeder (buffer, analyzer);

    // -40 dB below full scale: 0.4 becomes 0.004, i.e. 48 dB below the top of the display.
    ASSERT_TRUE (feeder.feed (sine (settleSamples, binFrequency (200, sampleRate), sampleRate, 0.01)));
    const auto& points = analyzer.updateDisplay();
    EXPECT_NEAR (points[200].level, levelOfDecibels (20.0 * std::log10 (0.004)), 0.002f);
}

TEST (SpectrumAnalyzer, PeaksHoldForOnePaintThenFallFasterEachPaint)
{
    constexpr double sampleRate = 48000.0;
    constexpr int bin = 120;
    SampleBuffer buffer;
    buffer.prepare (sampleRate);
    SpectrumAnalyzer analyzer (buffer);
    Feeder feeder (buffer, analyzer);

    ASSERT_TRUE (feeder.feed (sine (settleSamples, binFrequency (bin, sampleRate), sampleRate)));
    // The level held before silence, about 0.90 for a bin-centred full-scale sine.
    const auto loud = analyzer.updateDisplay()[bin].level;
    ASSERT_GT (loud, 0.8f);

    // settleSamples of silence leaves every frame's latest spectrum empty.
    ASSERT_TRUE (feeder.feed (std::vector<double> (settleSamples, 0.0)));

    // Each paint doubles the fall: 0.02, 0.04, 0.08, ... level units, until it meets the level.
    const float expected[] = { loud - 0.02f, loud - 0.06f, loud - 0.14f, loud - 0.30f, loud - 0.62f, 0.0f, 0.0f };
    for (const auto level : expected)
        EXPECT_NEAR (analyzer.updateDisplay()[bin].level, std::max (level, 0.0f), 1.0e-5f);

    // The averaged spectrum itself already reads 0 after the silence.
    EXPECT_EQ (analyzer.getAveragedSpectrum()[bin], 0.0f);
}

TEST (SpectrumAnalyzer, UnpreparedSourceKeepsTheDisplayFlatAtTheLeftEdge)
{
    SampleBuffer buffer;
    SpectrumAnalyzer analyzer (buffer);

    // An unprepared buffer has a rate of 0, so every bin's frequency is 0 Hz and maps to position
    // 0.
    for (const auto& point : analyzer.updateDisplay())
    {
        EXPECT_EQ (point.level, 0.0f);
        EXPECT_EQ (point.position, 0.0f) << "a rate of 0 puts every bin at 20 Hz";
    }

    // No samples were ever analysed.
    EXPECT_EQ (analyzer.getNumSpectraAnalysed(), 0);
}

//==============================================================================
struct PositionCase
{
    float frequencyHz;
    float position;
};

class SpectrumAnalyzerFrequencyPosition : public ::testing::TestWithParam<PositionCase> {};

TEST_P (SpectrumAnalyzerFrequencyPosition, InvertsTheSquareRootFrequencyLaw)
{
    const auto [frequencyHz, position] = GetParam();
    EXPECT_NEAR (SpectrumAnalyzer::frequencyToPosition (frequencyHz), position, 1.0e-5f) << frequencyHz << " Hz";
}

// The law is (ln (f - 20) / ln 19980) squared. For 370.160095 Hz this gives ln 350.16 / ln 19980,
// about 0.5916, squared to 0.35. 21 Hz gives ln 1 = 0, 20000 Hz gives 1, and anything higher is
// held at 1.
INSTANTIATE_TEST_SUITE_P (Frequencies, SpectrumAnalyzerFrequencyPosition,
                          ::testing::Values (PositionCase { 0.0f, 0.0f },
                                             PositionCase { 20.0f, 0.0f },
                                             // Between 20 and 21 Hz the law's logarithm is negative:
                                             // these bins belong at the left edge, not far outside.
                                             PositionCase { 20.3f, 0.0f },
                                             PositionCase { 20.99f, 0.0f },
                                             PositionCase { 21.0f, 0.0f },
                                             PositionCase { 370.160095f, 0.35f },
                                             PositionCase { 2952.587158f, 0.65f },
                                             PositionCase { 20000.0f, 1.0f },
                                             PositionCase { 96000.0f, 1.0f }));

TEST (SpectrumAnalyzer, PositionsNeverLeaveTheAxisAtAnyRate)
{
    // A rate of 22050 puts its highest bins below 20 kHz, while the higher rates push bins past
    // the right edge. Positions must rise with bin number and stay within 1.
    for (const auto sampleRate : { 22050.0, 40960.0, 41000.0, 44100.0, 48000.0, 192000.0 })
    {
        SampleBuffer buffer;
        buffer.prepare (sampleRate);
        SpectrumAnalyzer analyzer (buffer);

        float previous = 0.0f;
        for (const auto& point : analyzer.updateDisplay())
        {
            EXPECT_GE (point.position, previous) << sampleRate << " Hz";
            EXPECT_LE (point.position, 1.0f + 1.0e-6f) << sampleRate << " Hz";
            previous = point.position;
        }
    }
}

struct LevelCase
{
    float magnitude;
    float level;
};

class SpectrumAnalyzerLevel : public ::testing::TestWithParam<LevelCase> {};

TEST_P (SpectrumAnalyzerLevel, MapsEightyDecibelsOntoZeroToOne)
{
    const auto [magnitude, level] = GetParam();
    EXPECT_NEAR (SpectrumAnalyzer::magnitudeToLevel (magnitude), level, 1.0e-5f) << magnitude;
}

// 0.1 is -20 dB, giving (80 - 20) / 80 = 0.75. Levels are not capped above, so 10 gives 1.25. 1e-4
// is -80 dB, giving 0. Smaller values, 0, negatives and NaN all give 0.
INSTANTIATE_TEST_SUITE_P (Magnitudes, SpectrumAnalyzerLevel,
                          ::testing::Values (LevelCase { 1.0f, 1.0f },
                                             LevelCase { 0.1f, 0.75f },
                                             LevelCase { 10.0f, 1.25f },
                                             LevelCase { 1.0e-4f, 0.0f },
                                             LevelCase { 1.0e-6f, 0.0f },
                                             LevelCase { 0.0f, 0.0f },
                                             LevelCase { -1.0f, 0.0f },
                                             LevelCase { std::numeric_limits<float>::quiet_NaN(), 0.0f }));

//==============================================================================
TEST (SpectrumAnalyzerThread, AnalysersShareOneThreadThatTheLastOneStops)
{
    // A weak_ptr observes the shared thread without keeping it alive.
    std::weak_ptr<SpectrumAnalyzer::SpectrumAnalyzerTimeSliceThread> first;

    {
        SampleBuffer bufferA, bufferB;
        auto a = std::make_unique<SpectrumAnalyzer> (bufferA);
        auto b = std::make_unique<SpectrumAnalyzer> (bufferB);

        ASSERT_EQ (a->getThread(), b->getThread());
        EXPECT_EQ (a->getThread()->getThreadName(), "fft");
        EXPECT_TRUE (a->getThread()->isThreadRunning());
        EXPECT_EQ (a->getThread()->getNumClients(), 2);

        first = a->getThread();
        // Destroying one of the two analysers leaves the thread running for the other.
        a.reset();
        ASSERT_FALSE (first.expired()) << "the thread went while an analyser still used it";
        EXPECT_TRUE (first.lock()->isThreadRunning());
        EXPECT_EQ (first.lock()->getNumClients(), 1);
    }

    // Once the last analyser has gone, nothing holds the thread any more.
    EXPECT_TRUE (first.expired()) << "the last analyser left the thread alive";

    SampleBuffer buffer;
    // A new analyser starts a fresh thread with one client.
    SpectrumAnalyzer third (buffer);
    EXPECT_TRUE (third.getThread()->isThreadRunning());
    EXPECT_EQ (third.getThread()->getNumClients(), 1);
}

TEST (SpectrumAnalyzerThread, AnalysersOfOneThreadEachGetTheirOwnSpectrum)
{
    constexpr double sampleRate = 48000.0;
    SampleBuffer low, high;
    low.prepare (sampleRate);
    high.prepare (sampleRate);
    SpectrumAnalyzer lowAnalyzer (low), highAnalyzer (high);
    Feeder lowFeeder (low, lowAnalyzer), highFeeder (high, highAnalyzer);

    ASSERT_TRUE (lowFeeder.feed (sine (settleSamples, binFrequency (50, sampleRate), sampleRate)));
    // The two feeds run one after the other on the same thread. Each analyser must still show only
    // its own tone.
    ASSERT_TRUE (highFeeder.feed (sine (settleSamples, binFrequency (500, sampleRate), sampleRate)));

    const auto lowPoints = lowAnalyzer.updateDisplay();
    const auto highPoints = highAnalyzer.updateDisplay();
    EXPECT_GT (lowPoints[50].level, 0.85f);
    EXPECT_LT (lowPoints[500].level, 0.3f);
    EXPECT_GT (highPoints[500].level, 0.85f);
    EXPECT_LT (highPoints[50].level, 0.3f);
}

TEST (SpectrumAnalyzer, BinPositionsFollowEachNewRateOfTheSource)
{
    SampleBuffer buffer;
    SpectrumAnalyzer analyzer (buffer);
    // Called before prepare so that the analyser first sees a rate of 0, then each new rate.
    analyzer.updateDisplay(); // unprepared: every bin at 20 Hz

    for (const auto sampleRate : { 48000.0, 96000.0, 44100.0, 48000.0 })
    {
        buffer.prepare (sampleRate);
        const auto& points = analyzer.updateDisplay();

        for (const int bin : { 1, 100, 700 })
        {
            const auto frequencyHz = bin * sampleRate / 2048.0;
            // The same log-squared law as frequencyToPosition, worked out in double precision,
            // with 1 at and above 20 kHz.
            const auto expected = frequencyHz >= 20000.0 ? 1.0 : std::pow (std::log (frequencyHz - 20.0) / std::log (19980.0), 2.0);
            EXPECT_NEAR (points[static_cast<size_t> (bin)].position, expected, 1.0e-5) << sampleRate << " Hz, bin " << bin;
        }
    }
}

// Preparation resizes the ring while the analyser may be reading it; run under ThreadSanitizer
// this shows that the two never touch the ring at the same time.
TEST (SpectrumAnalyzerThread, PreparingTheSourceWhileItIsAnalysedIsSafe)
{
    SampleBuffer buffer;
    SpectrumAnalyzer analyzer (buffer);
    const auto block = sine (512, 1000.0, 48000.0);

    for (int round = 0; round < 300; ++round)
    {
        // The rate switches each round between 48000 and 8000 while the analyser thread keeps
        // reading the ring.
        buffer.prepare (round % 2 == 0 ? 48000.0 : 8000.0);

        for (int b = 0; b < 4; ++b)
            buffer.append (block.data(), static_cast<int> (block.size()));

        // Calls updateDisplay on this thread now and then while the analyser thread is running.
        if (round % 50 == 0)
            analyzer.updateDisplay();
    }

    // After the last round the analyser still drains the ring.
    EXPECT_TRUE (waitUntil ([&buffer] { return buffer.getNumReady() == 0; }));
}
