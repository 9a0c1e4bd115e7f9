#pragma once

#include "core/INodeParameterFactory.h"
#include "engine/exl/dsp/Lfo.h"

namespace tollomar
{

/** The LFO modulation source: an exl::dsp::Lfo run at the host rate, one call per sample, whose
    last output of each block becomes source "Lfo" as (value + 1) / 2.

    Parameters: "LfoEnable" (0..1, on above 0), "LfoFrequency" (0.001..20 Hz),
    "LfoType" ("Sin", "Triangle", "Random").
*/
class LfoModulator
{
public:
    explicit LfoModulator (INodeParameterFactory& factory);

    /** Restarts the oscillator at phase 0 for the host sample rate in Hz. */
    void prepare (double sampleRate) noexcept;

    /** Advances the oscillator by numSamples host-rate samples while enabled. */
    void process (int numSamples) noexcept;

    /** The source value: (last output + 1) / 2, nominally 0..1. */
    double getSourceValue() const noexcept { return (value + 1.0) * 0.5; }

    /** The oscillator's last output, rounded to single precision. */
    double getValue() const noexcept { return value; }
    bool isEnabled() const noexcept { return enabled; }
    const exl::dsp::Lfo& getOscillator() const noexcept { return oscillator; }

    /** Reseeds the random engine behind the "Random" waveform, which is otherwise seeded from the
        device: a render that must come out the same every time starts it from a known seed.
        Frequency, waveform and phase stay under the parameters' control. */
    void seedRandom (uint32_t seed) noexcept { oscillator.seedRandom (seed); }

private:
    void setTypeIndex (float choiceIndex) noexcept;

    exl::dsp::Lfo oscillator { exl::dsp::Lfo::Sine };
    double value = 0.0;
    bool enabled = true;
};

} // namespace tollomar
