/*
 * Checks the exl::dsp::Lfo oscillator only through its public calls. Each test builds an
 * oscillator, sets a frequency, prepares it with a call rate, and then reads values one
 * getNextValue call at a time through run. The parameterised suite fixes each waveform's value at
 * its quarter periods. The single tests cover a type switch restarting the phase, zero and
 * non-finite frequencies, a frequency set before prepare, sample-and-hold runs, and steps larger
 * than a period. Order matters in every test, because prepare supplies the rate that turns the
 * stored frequency into a per-call phase step.
 */
#include "engine/exl/dsp/Lfo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using exl::dsp::Lfo;

constexpr double callRateHz = 48000.0;
constexpr double periodHz = 1000.0; // 48 calls per period
// Must equal callRateHz / periodHz, because the tests index quarter periods as 12, half periods as
// 24 and three quarters as 36.
constexpr int callsPerPeriod = 48;

// Returns numCalls successive outputs in call order. The oscillator keeps the phase it advanced
// to, so a later read carries on from where this left off.
std::vector<double> run (Lfo& lfo, int numCalls)
{
    std::vector<double> values;
    for (int i = 0; i < numCalls; ++i)
        values.push_back (lfo.getNextValue());
    return values;
}

// Expected outputs at calls 0, 12, 24 and 36 of a period.
struct WaveformCase
{
    Lfo::Type type;
    double atStart, atQuarter, atHalf, atThreeQuarters;
};

class LfoWaveform : public ::testing::TestWithParam<WaveformCase> {};

TEST_P (LfoWaveform, TakesItsShapeValuesAtQuarterPeriods)
{
    const auto& c = GetParam();
    Lfo lfo (c.type);
    lfo.setFrequency (periodHz);
    lfo.prepare (callRateHz);

    // One period only: after it the accumulated phase may sit a hair below the wrap point,
    // where the saws are at their discontinuity.
    const auto values = run (lfo, 2 * callsPerPeriod);
    constexpr double tolerance = 1.0e-6;
    EXPECT_NEAR (values[0], c.atStart, tolerance);
    // With 48 calls per period, index 12 lies a quarter period after the start, at 2 pi * 12 / 48
    // = pi / 2.
    EXPECT_NEAR (values[callsPerPeriod / 4], c.atQuarter, tolerance);
    EXPECT_NEAR (values[callsPerPeriod / 2], c.atHalf, tolerance);
    EXPECT_NEAR (values[3 * callsPerPeriod / 4], c.atThreeQuarters, tolerance);

    // Every output, not only the four sampled ones, must stay within -1 to 1 apart from the
    // tolerance.
    for (auto v : values)
    {
        EXPECT_GE (v, -1.0 - tolerance);
        EXPECT_LE (v, 1.0 + tolerance);
    }
}

// Sine and parabolic both pass 0, 1, 0, -1; the triangle starts at its top peak; the up saw climbs
// from -1 by 0.5 each quarter and the down saw mirrors it.
INSTANTIATE_TEST_SUITE_P (AllShapes, LfoWaveform,
                          ::testing::Values (WaveformCase { Lfo::Sine, 0.0, 1.0, 0.0, -1.0 },
                                             WaveformCase { Lfo::Parabolic, 0.0, 1.0, 0.0, -1.0 },
                                             WaveformCase { Lfo::Triangle, 1.0, 0.0, -1.0, 0.0 },
                                             WaveformCase { Lfo::SawUp, -1.0, -0.5, 0.0, 0.5 },
                                             WaveformCase { Lfo::SawDown, 1.0, 0.5, 0.0, -0.5 }));

// setFrequency is never called, so the test relies on the default frequency: at 48000 calls per
// second a period is 48000 calls, and the quarter lands on call 12000.
TEST (Lfo, SineAtOneHertzReturnsExactZeroFirstAndRepeatsEveryRateCalls)
{
    Lfo lfo (Lfo::Sine);
    lfo.prepare (callRateHz);
    // The first call returns the value at phase 0 before the phase advances, which is why an exact
    // comparison is possible.
    EXPECT_EQ (lfo.getNextValue(), 0.0);

    for (int i = 1; i < 12000; ++i)
        lfo.getNextValue();
    EXPECT_NEAR (lfo.getNextValue(), 1.0, 1.0e-9);

    // Calls 12001 to 47999 are consumed, so the next read is call 48000, one full period from the
    // start.
    for (int i = 12001; i < 48000; ++i)
        lfo.getNextValue();
    EXPECT_NEAR (lfo.getNextValue(), 0.0, 1.0e-9);
}

// Seven calls move the sine away from phase 0, so the triangle's value of 1 at once can only come
// from a phase restart.
TEST (Lfo, SwitchingTypeRestartsThePhaseButKeepsTheFrequency)
{
    Lfo lfo (Lfo::Sine);
    lfo.setFrequency (periodHz);
    lfo.prepare (callRateHz);
    run (lfo, 7);

    lfo.setType (Lfo::Triangle);
    EXPECT_EQ (lfo.getType(), Lfo::Triangle);
    EXPECT_EQ (lfo.getFrequency(), periodHz);
    EXPECT_NEAR (lfo.getNextValue(), 1.0, 1.0e-12);
    // 1 + 23 calls have been read, so the next read is call 24 of the triangle, half a period in,
    // at its lower peak.
    run (lfo, callsPerPeriod / 2 - 1);
    EXPECT_NEAR (lfo.getNextValue(), -1.0, 1.0e-9);

    lfo.setType (42); // unknown types fall back to the parabolic shape
    // The type change restarts the phase again: parabolic at phase 0 gives 0, and after 11 more
    // calls call 12 reaches its peak of 1.
    EXPECT_NEAR (lfo.getNextValue(), 0.0, 1.0e-9);
    run (lfo, callsPerPeriod / 4 - 1);
    EXPECT_NEAR (lfo.getNextValue(), 1.0, 1.0e-9);
}

TEST (Lfo, ZeroFrequencyFreezesTheWaveform)
{
    Lfo lfo (Lfo::Sine);
    lfo.setFrequency (periodHz);
    lfo.prepare (callRateHz);
    run (lfo, 5);
    // With a frequency of 0 the per-call step is 0, so every later output repeats the phase
    // reached after the five calls.
    lfo.setFrequency (0.0);
    const auto frozen = lfo.getNextValue();
    for (auto v : run (lfo, 100))
        EXPECT_EQ (v, frozen);
}

TEST (Lfo, FrequencyBeforePrepareTakesEffectAtPrepare)
{
    Lfo lfo (Lfo::Sine);
    lfo.setFrequency (periodHz);
    EXPECT_EQ (lfo.getNextValue(), 0.0);
    EXPECT_EQ (lfo.getNextValue(), 0.0); // no rate yet: no increment

    // Only now does the stored 1000 Hz become a step. The two earlier reads did not advance the
    // phase, so the 13th call from here is the quarter period.
    lfo.prepare (callRateHz);
    run (lfo, callsPerPeriod / 4);
    EXPECT_NEAR (lfo.getNextValue(), 1.0, 1.0e-9);
}

TEST (Lfo, SampleAndHoldHoldsOnePeriodAndAlternatesSign)
{
    Lfo lfo (Lfo::Sine);
    lfo.setFrequency (periodHz);
    lfo.prepare (callRateHz);
    // The type is set after prepare, so the sample-and-hold shape starts from a restarted phase at
    // the prepared rate.
    lfo.setType (Lfo::SampleAndHold);

    const auto first = lfo.getNextValue();
    const auto values = run (lfo, 8 * callsPerPeriod);

    // Split the output into runs of equal values: each run is one held value.
    std::vector<std::pair<double, int>> runs { { first, 1 } };
    for (auto v : values)
    {
        if (v == runs.back().first)
            ++runs.back().second;
        else
            runs.push_back ({ v, 1 });
    }

    // Eight periods give at least seven complete runs. The last run may be cut off at the end of
    // the buffer, so the loop below skips it.
    ASSERT_GE (runs.size(), 7u);
    for (size_t i = 0; i + 1 < runs.size(); ++i)
    {
        const auto [held, length] = runs[i];
        EXPECT_LE (std::abs (held), 1.0);
        // The held value survives a round trip through float unchanged, which shows it is kept in
        // single precision.
        EXPECT_EQ (held, static_cast<double> (static_cast<float> (held)));
        // Accumulated rounding can move the period boundary across one call, so a run may last 47,
        // 48 or 49 calls.
        EXPECT_NEAR (length, callsPerPeriod, 1) << "run " << i;

        // Each new draw has the opposite sign to the one before it; a value of 0 is accepted on
        // either side.
        const auto next = runs[i + 1].first;
        if (held > 0.0)
            EXPECT_LE (next, 0.0);
        else
            EXPECT_GE (next, 0.0);
    }
}

TEST (Lfo, IncrementsBeyondOnePeriodStillWrap)
{
    // A carrier above the call rate aliases but must stay bounded and never stall.
    for (const auto frequency : { 1.5 * callRateHz, 1.0e12 })
    {
        // Every type, including sample-and-hold, is reached through setType from a sine, with
        // steps of 1.5 periods and far more per call.
        for (const auto type : { Lfo::Sine, Lfo::Parabolic, Lfo::Triangle, Lfo::SawUp, Lfo::SampleAndHold })
        {
            Lfo lfo (Lfo::Sine);
            lfo.setType (type);
            lfo.setFrequency (frequency);
            lfo.prepare (callRateHz);
            for (auto v : run (lfo, 64))
            {
                ASSERT_TRUE (std::isfinite (v));
                EXPECT_LE (std::abs (v), 1.0 + 1.0e-6);
            }
        }
    }
}

TEST (Lfo, IncrementsOfOneAndAHalfPeriodsLandOnTheHalfPeriods)
{
    // 3 pi per call wraps to 0, pi, 0, pi...: the triangle alternates between its peaks while the
    // sine and the parabolic arches stay at their zeros.
    struct Case
    {
        Lfo::Type type;
        double atEvenCalls, atOddCalls, tolerance;
    };
    // Even calls sit at phase 0 and odd calls at pi, so the sine and the parabolic stay at 0 while
    // the triangle alternates 1, -1.
    const Case cases[] = { { Lfo::Sine, 0.0, 0.0, 1.0e-9 }, { Lfo::Triangle, 1.0, -1.0, 1.0e-9 }, { Lfo::Parabolic, 0.0, 0.0, 1.0e-9 } };

    for (const auto& c : cases)
    {
        Lfo lfo (c.type);
        lfo.setFrequency (1.5 * callRateHz);
        lfo.prepare (callRateHz);
        const auto values = run (lfo, 64);
        for (size_t i = 0; i < values.size(); ++i)
            ASSERT_NEAR (values[i], i % 2 == 0 ? c.atEvenCalls : c.atOddCalls, c.tolerance) << "type " << c.type << ", call " << i;
    }
}

TEST (Lfo, NonFiniteFrequencyIsIgnored)
{
    // Both oscillators get the same setup and the same first ten calls; only lfo then receives NaN
    // and infinity.
    Lfo lfo (Lfo::Sine), untouched (Lfo::Sine);
    for (auto* oscillator : { &lfo, &untouched })
    {
        oscillator->setFrequency (periodHz);
        oscillator->prepare (callRateHz);
    }

    run (lfo, 10);
    run (untouched, 10);
    lfo.setFrequency (std::nan (""));
    lfo.setFrequency (INFINITY);
    // The rejected values do not replace the stored frequency.
    EXPECT_EQ (lfo.getFrequency(), periodHz);

    // It runs on exactly as if the values had never come.
    const auto expected = run (untouched, 64);
    // Compared bit for bit against the oscillator that never saw the rejected values, so even a
    // rounding-level change of phase would fail.
    const auto values = run (lfo, 64);
    for (size_t i = 0; i < values.size(); ++i)
    {
        ASSERT_TRUE (std::isfinite (values[i]));
        ASSERT_EQ (values[i], expected[i]) << "call " << i;
    }
}

} // namespace
