/*
 * Wraps an exl::dsp::Lfo as a modulation source. The callbacks set enable, frequency and waveform.
 * process advances the oscillator by a block and keeps its output rounded to single precision.
 */
#include "engine/LfoModulator.h"

#include <array>
#include <cmath>

namespace tollomar
{

namespace
{
// The lowest rate, 0.001 Hz, takes 1000 s per cycle.
constexpr float minimumFrequencyHz = 0.001f;
constexpr float maximumFrequencyHz = 20.0f;
constexpr float defaultFrequencyHz = 1.0f;

// The "LfoType" choices map onto these oscillator waveforms.
constexpr std::array<int, 3> waveformOfChoice { exl::dsp::Lfo::Sine, exl::dsp::Lfo::Triangle, exl::dsp::Lfo::SampleAndHold };
} // namespace

LfoModulator::LfoModulator (INodeParameterFactory& factory)
{
    // Enabled for any value above 0, unlike the envelope's 0.5 threshold.
    factory.createModulatedParameter ("LfoEnable", { 0.0f, 1.0f, 0.0f, 1.0f }, 1.0f,
                                      [this] (float v) { enabled = v > 0.0f; });
    factory.createModulatedParameter ("LfoFrequency", { minimumFrequencyHz, maximumFrequencyHz, 0.0f, 1.0f }, defaultFrequencyHz,
                                      [this] (float v) { oscillator.setFrequency (static_cast<double> (v)); });
    factory.createChoiceParameter ("LfoType", { "Sin", "Triangle", "Random" },
                                   [this] (float v) { setTypeIndex (v); });
}

void LfoModulator::prepare (double sampleRate) noexcept
{
    oscillator.prepare (sampleRate);
}

void LfoModulator::process (int numSamples) noexcept
{
    if (! enabled || numSamples <= 0)
        return;

    // The output goes through float, so it is kept at single precision even though it is stored as
    // a double.
    value = static_cast<double> (static_cast<float> (oscillator.getValueAfter (numSamples)));
}

void LfoModulator::setTypeIndex (float choiceIndex) noexcept
{
    const auto nearest = std::round (choiceIndex); // halves away from zero; NaN fails both tests
    // For example, 2.4 selects Random, while 2.5 rounds to 3 and is ignored, so the current
    // waveform stays.
    if (! (nearest >= 0.0f && nearest < static_cast<float> (waveformOfChoice.size())))
        return;

    oscillator.setType (waveformOfChoice[static_cast<size_t> (nearest)]);
}

} // namespace tollomar
