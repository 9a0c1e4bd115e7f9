/*
 * Generates the oscillator's six waveforms from a phase accumulator that advances once per call,
 * with the waveform reached through a member-function pointer that setType rebinds. prepare and
 * setFrequency derive the radian and parabolic increments as frequency times the inverse call
 * rate, and setType restarts the phase from the stored start phase. Phases wrap by subtracting
 * whole periods in wrapPhase, except for sample-and-hold, which wraps its own phase so that it can
 * draw a new value at each crossing.
 */
#include "engine/exl/dsp/Lfo.h"

#include "engine/exl/dsp/Constants.h"

#include <cmath>

namespace exl::dsp
{

namespace
{
constexpr double degreesPerTurn = 360.0;
constexpr double twoToThe32 = 4294967296.0;
// Scales a 64-bit integer built from two 32-bit draws to the unit range.
constexpr double twoToTheMinus64 = 1.0 / (twoToThe32 * twoToThe32);

// Wrapping subtracts whole periods so that a phase one step past the period stays exact.
// A phase many periods out (only from absurd frequencies) is folded back in one step
// instead of spinning through millions of subtractions on the audio thread.
constexpr double maxPeriodsToSubtract = 1024.0;

void wrapPhase (double& phase, double period) noexcept
{
    // Past 1024 periods, fmod folds the phase below one period in a single step, so the loop below
    // then does nothing.
    if (phase >= period * maxPeriodsToSubtract)
        phase = std::fmod (phase, period);

    while (phase >= period)
        phase -= period;
}
} // namespace

Lfo::Lfo (Type initialType)
    : random (std::random_device{}()), type (initialType)
{
    // Binding here means getNextValue never calls through the null default pointer.
    bindWaveform (initialType);
}

void Lfo::prepare (double newSampleRate) noexcept
{
    phase = 0.0;
    sampleRate = newSampleRate;
    // A non-positive rate gives zero increments instead of a division by zero, so the phase stands
    // still.
    inverseSampleRate = newSampleRate > 0.0 ? 1.0 / newSampleRate : 0.0;
    increment = twoPi * frequency * inverseSampleRate;
    parabolicIncrement = frequency * parabolicPeriod * inverseSampleRate;
}

void Lfo::setFrequency (double newFrequencyHz) noexcept
{
    // A non-finite frequency would leave the phase unwrappable; keep the last good one.
    if (! std::isfinite (newFrequencyHz))
        return;

    frequency = newFrequencyHz;
    increment = twoPi * frequency * inverseSampleRate;
    parabolicIncrement = frequency * parabolicPeriod * inverseSampleRate;
}

void Lfo::setType (int newType) noexcept
{
    type = newType;
    // For example, 90 degrees is 0.25 turns: pi/2 radians for the radian waveforms, or 0.25 * 2
    // sqrt(2), about 0.707, for the parabolic one.
    const auto startTurns = startPhaseDegrees / degreesPerTurn;

    switch (newType)
    {
        case Sine:
        case Triangle:
        case SawUp:
        case SawDown:
            phase = startTurns * twoPi;
            break;

        case SampleAndHold:
            phase = startTurns * static_cast<double> (twoPiF);
            // The first held value exists before the first call; later values alternate sign from
            // this one.
            heldValue = static_cast<float> (drawRandom());
            lastHeldPositive = heldValue > 0.0f;
            break;

        default:
            phase = startTurns * parabolicPeriod;
            break;
    }

    bindWaveform (newType);
}

void Lfo::bindWaveform (int waveformType) noexcept
{
    switch (waveformType)
    {
        case Sine:          waveform = &Lfo::sine; break;
        case Triangle:      waveform = &Lfo::triangle; break;
        case SawUp:         waveform = &Lfo::sawUp; break;
        case SawDown:       waveform = &Lfo::sawDown; break;
        case SampleAndHold: waveform = &Lfo::sampleAndHold; break;
        default:            waveform = &Lfo::parabolic; break;
    }
}

double Lfo::getValueAfter (int numCalls) noexcept
{
    // Only these four depend on nothing but the phase; parabolic and sample-and-hold keep other
    // state, so they run in full.
    const auto isPhaseOnly = waveform == &Lfo::sine || waveform == &Lfo::triangle || waveform == &Lfo::sawUp || waveform == &Lfo::sawDown;

    // The loop leaves the last call to getNextValue below, so numCalls of 1 or less makes exactly
    // one call.
    for (int call = 1; call < numCalls; ++call)
    {
        if (isPhaseOnly)
            advanceRadianPhase();
        else
            getNextValue();
    }

    return getNextValue();
}

void Lfo::advanceRadianPhase() noexcept
{
    phase += increment;
    wrapPhase (phase, twoPi);
}

double Lfo::drawRandom() noexcept
{
    const auto low = static_cast<double> (random());
    const auto high = static_cast<double> (random());
    const auto unit = (low + high * twoToThe32) * twoToTheMinus64;
    return randomMin + (randomMax - randomMin) * unit;
}

double Lfo::sine() noexcept
{
    const auto value = std::sin (phase);
    advanceRadianPhase();
    return value;
}

double Lfo::triangle() noexcept
{
    // Phase 0 gives (1 - 0.5) * 2 = 1, phase pi gives -1, and the value rises back to 1 at 2 pi.
    const auto value = (std::abs (phase * invPi - 1.0) - 0.5) * 2.0;
    advanceRadianPhase();
    return value;
}

double Lfo::sawUp() noexcept
{
    // Computed in single precision: phase / pi runs from 0 to 2, so the ramp minus 1 runs from -1
    // to 1.
    const auto ramp = static_cast<float> (phase * static_cast<double> (invPiF));
    const auto value = static_cast<double> (ramp - 1.0f);
    advanceRadianPhase();
    return value;
}

double Lfo::sawDown() noexcept
{
    const auto ramp = static_cast<float> (phase * static_cast<double> (invPiF));
    const auto value = static_cast<double> (1.0f - ramp);
    advanceRadianPhase();
    return value;
}

double Lfo::parabolic() noexcept
{
    // Two accumulators: parabolicPhase draws one arch per half period, phase picks its sign.
    const auto archPosition = parabolicPhase;
    parabolicPhase += parabolicIncrement;
    phase += parabolicIncrement;
    wrapPhase (parabolicPhase, parabolicHalfPeriod);
    wrapPhase (phase, parabolicPeriod);

    // archPosition lies in [0, sqrt(2)); at its centre 1/sqrt(2) the arch is 1, and at either end
    // it is 0.
    const auto fromCentre = archPosition - invSqrt2;
    const auto arch = 2.0 * (0.5 - fromCentre * fromCentre);
    return phase > parabolicHalfPeriod ? -arch : arch;
}

double Lfo::sampleAndHold() noexcept
{
    if (phase >= twoPi * maxPeriodsToSubtract)
        phase = std::fmod (phase, twoPi) + twoPi;

    while (phase >= twoPi)
    {
        phase -= twoPi;
        const auto magnitude = std::abs (drawRandom());
        // The magnitude is random and the sign alternates at every period crossing.
        heldValue = static_cast<float> (lastHeldPositive ? -magnitude : magnitude);
        lastHeldPositive = ! lastHeldPositive;
    }

    const auto value = static_cast<double> (heldValue);
    // The phase is left unwrapped until the next call, so a crossing takes effect on the following
    // call.
    phase += increment;
    return value;
}

} // namespace exl::dsp
