#pragma once

#include <cstdint>
#include <random>

namespace exl::dsp
{

/** A low-frequency oscillator with six waveforms that returns one value per call.

    The phase runs in radians for every waveform except the parabolic one, whose two
    accumulators run over 2 * sqrt (2) per period. Phases wrap by subtracting the period,
    so increments larger than a period (carriers above half the call rate) still work.
*/
class Lfo
{
public:
    enum Type : int
    {
        Sine = 0,
        Parabolic = 1,
        Triangle = 2,
        SawUp = 3,
        SawDown = 4,
        SampleAndHold = 5
    };

    /** Creates an oscillator of the given waveform at 1 Hz; call prepare before use. */
    explicit Lfo (Type initialType);

    /** Sets the call rate in Hz, restarts the phase at 0 and recomputes the increments. */
    void prepare (double newSampleRate) noexcept;

    /** Sets the frequency in Hz. Before the first prepare the increments stay 0. */
    void setFrequency (double newFrequencyHz) noexcept;

    /** Switches the waveform (an Lfo::Type; unknown values select Parabolic) and restarts
        its phase. SampleAndHold draws its first held value here.
    */
    void setType (int newType) noexcept;

    /** Sets the phase, in degrees of a period, that setType restarts the waveform from; the
        running phase is left alone until then. */
    void setStartPhase (double degrees) noexcept { startPhaseDegrees = degrees; }

    /** Returns the waveform's value at the current phase, then advances by one call. */
    double getNextValue() noexcept { return (this->*waveform)(); }

    /** Advances by numCalls calls (at least one) and returns the last call's value: the same
        value and state as numCalls calls of getNextValue(), without computing values that are
        thrown away where a waveform depends on nothing but its phase. */
    double getValueAfter (int numCalls) noexcept;

    /** Restarts the random draws of SampleAndHold from a known seed (they start from a random
        one), for renders that must come out the same every time. */
    void seedRandom (uint32_t seed) noexcept { random.seed (seed); }

    int getType() const noexcept { return type; }
    double getFrequency() const noexcept { return frequency; }
    double getSampleRate() const noexcept { return sampleRate; }

private:
    using Waveform = double (Lfo::*)();

    double sine() noexcept;
    double parabolic() noexcept;
    double triangle() noexcept;
    double sawUp() noexcept;
    double sawDown() noexcept;
    double sampleAndHold() noexcept;

    void bindWaveform (int waveformType) noexcept;
    void advanceRadianPhase() noexcept;
    double drawRandom() noexcept;

    std::mt19937 random;
    double randomMin = -1.0;
    double randomMax = 1.0;
    Waveform waveform = nullptr;
    double sampleRate = 0.0;
    double inverseSampleRate = 0.0;
    double frequency = 1.0;
    double startPhaseDegrees = 0.0;
    double phase = 0.0;
    double increment = 0.0;
    int type = Sine;
    double parabolicPhase = 0.0;
    double parabolicIncrement = 0.0;
    double parabolicHalfPeriod = 1.4142135623730951;
    double parabolicPeriod = 2.8284271247461903;
    bool lastHeldPositive = false;
    float heldValue = 0.0f;
};

} // namespace exl::dsp
