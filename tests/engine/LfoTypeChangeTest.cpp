// What a type change starts the oscillator from: the phase set as its start phase, for every
// waveform, and for sample-and-hold a freshly drawn value that rules the sign of the next one.

#include "engine/exl/dsp/Lfo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using exl::dsp::Lfo;

constexpr double callRateHz = 48000.0;
constexpr double frequencyHz = 1000.0; // 48 calls per period
constexpr double pi = 3.141592653589793;

struct CheckedCall
{
    int call;
    double value;
};

struct StartPhaseCase
{
    const char* name;
    int type;
    double startDegrees;
    std::vector<CheckedCall> expected;
};

class LfoStartPhase : public ::testing::TestWithParam<StartPhaseCase>
{
};

TEST_P (LfoStartPhase, TypeChangeRestartsTheWaveformAtTheStartPhase)
{
    const auto& c = GetParam();
    Lfo lfo (Lfo::Sine);
    lfo.setFrequency (frequencyHz);
    lfo.prepare (callRateHz);
    for (int i = 0; i < 17; ++i) // leave the running phase somewhere else
        lfo.getNextValue();

    lfo.setStartPhase (c.startDegrees);
    lfo.setType (c.type);

    std::vector<double> values;
    for (int i = 0; i < 48; ++i)
        values.push_back (lfo.getNextValue());

    for (const auto& check : c.expected)
        EXPECT_NEAR (values[(size_t) check.call], check.value, 1.0e-6) << "call " << check.call; // saws are single precision
}

// Values from the waveform definitions: sine sin p, triangle (|p / pi - 1| - 0.5) * 2, saws
// p / pi - 1 and 1 - p / pi, with p the start phase plus 2 pi / 48 per call. The parabolic
// waveform takes only its sign half from the start phase: its arch restarts nowhere.
INSTANTIATE_TEST_SUITE_P (
    EveryWaveform,
    LfoStartPhase,
    ::testing::Values (
        StartPhaseCase { "SineAt90", Lfo::Sine, 90.0, { { 0, 1.0 }, { 12, 0.0 }, { 24, -1.0 } } },
        StartPhaseCase { "SineAt30", Lfo::Sine, 30.0, { { 0, 0.5 }, { 12, std::sin (2.0 * pi / 3.0) } } },
        StartPhaseCase { "TriangleAt90", Lfo::Triangle, 90.0, { { 0, 0.0 }, { 12, -1.0 }, { 36, 1.0 } } },
        StartPhaseCase { "TriangleAt45", Lfo::Triangle, 45.0, { { 0, 0.5 }, { 12, -0.5 } } },
        StartPhaseCase { "SawUpAt90", Lfo::SawUp, 90.0, { { 0, -0.5 }, { 12, 0.0 }, { 24, 0.5 } } },
        StartPhaseCase { "SawDownAt90", Lfo::SawDown, 90.0, { { 0, 0.5 }, { 12, 0.0 }, { 24, -0.5 } } },
        StartPhaseCase { "SawUpAt270", Lfo::SawUp, 270.0, { { 0, 0.5 }, { 13, -1.0 + 2.0 / 48.0 } } },
        StartPhaseCase { "ParabolicAt180", Lfo::Parabolic, 180.0, { { 0, 0.0 }, { 12, -1.0 }, { 36, 1.0 } } },
        StartPhaseCase { "UnknownTypeIsParabolicAt180", 9, 180.0, { { 12, -1.0 }, { 36, 1.0 } } },
        StartPhaseCase { "SineBackAtZero", Lfo::Sine, 0.0, { { 0, 0.0 }, { 12, 1.0 } } }),
    [] (const auto& info) { return std::string (info.param.name); });

TEST (LfoStartPhase, PrepareRestartsAtZeroWhateverTheStartPhase)
{
    Lfo lfo (Lfo::Sine);
    lfo.setFrequency (frequencyHz);
    lfo.setStartPhase (90.0);
    lfo.setType (Lfo::Triangle);
    lfo.prepare (callRateHz);
    EXPECT_NEAR (lfo.getNextValue(), 1.0, 1.0e-12) << "triangle at phase 0";
}

TEST (LfoStartPhase, SampleAndHoldDrawsItsNextValueWhenThePhaseFromTheStartPassesAPeriod)
{
    // From 100 degrees, 260 degrees are left: 34.7 calls of 7.5 degrees, so call 35 draws.
    Lfo lfo (Lfo::Sine);
    lfo.setFrequency (frequencyHz);
    lfo.prepare (callRateHz);
    lfo.setStartPhase (100.0);
    lfo.setType (Lfo::SampleAndHold);

    const auto held = lfo.getNextValue();
    for (int call = 1; call < 35; ++call)
        ASSERT_EQ (lfo.getNextValue(), held) << "call " << call;

    const auto next = lfo.getNextValue();
    EXPECT_NE (next, held);
    if (held > 0.0)
        EXPECT_LE (next, 0.0);
    else
        EXPECT_GE (next, 0.0);
}

/** The value the oscillator gives right after switching to sample-and-hold, and the one it
    draws a period later. */
struct HeldPair
{
    double afterTypeChange, nextDraw;
};

HeldPair switchToSampleAndHold (Lfo& lfo)
{
    lfo.setType (Lfo::SampleAndHold);
    const auto first = lfo.getNextValue();
    for (int call = 1; call < 47; ++call)
        EXPECT_EQ (lfo.getNextValue(), first) << "held for the whole period";

    // 48 steps of 2 pi / 48 land a rounding error either side of the period.
    auto next = first;
    for (int call = 47; call < 50 && next == first; ++call)
        next = lfo.getNextValue();

    return { first, next };
}

TEST (LfoSampleAndHold, EveryTypeChangeDrawsAValueAndTheNextDrawHasTheOtherSign)
{
    Lfo lfo (Lfo::Sine);
    lfo.setFrequency (frequencyHz);
    lfo.prepare (callRateHz);

    double previous = 0.0; // what a fresh oscillator holds before any draw
    for (int round = 0; round < 24; ++round)
    {
        // Alternate the way in: from another waveform, and from sample-and-hold itself after a
        // draw that left the sign the other way round.
        if (round % 2 == 0)
            lfo.setType (Lfo::Triangle);

        const auto pair = switchToSampleAndHold (lfo);
        SCOPED_TRACE (::testing::Message() << "round " << round << ": " << pair.afterTypeChange << " then " << pair.nextDraw);

        EXPECT_NE (pair.afterTypeChange, previous) << "a type change draws a new value";
        EXPECT_LE (std::abs (pair.afterTypeChange), 1.0);
        EXPECT_EQ (pair.afterTypeChange, (double) (float) pair.afterTypeChange) << "held in single precision";

        if (pair.afterTypeChange > 0.0)
            EXPECT_LE (pair.nextDraw, 0.0);
        else
            EXPECT_GE (pair.nextDraw, 0.0);

        previous = pair.nextDraw;
    }
}
} // namespace
