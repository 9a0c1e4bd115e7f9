/*
 * Registers one shaper's type, drive and threshold parameters with the factory and shapes blocks
 * of samples in place with the curve that the stored type selects. The parameter callbacks write
 * type, gain and threshold, and process() reads only those three fields.
 */
#include "engine/WaveshaperNodeState.h"

#include "engine/NodeParameterValues.h"

#include <juce_dsp/juce_dsp.h>

#include <cmath>

namespace tollomar
{

namespace
{
constexpr float minimumDriveDb = 1.0f;
constexpr float maximumDriveDb = 50.0f;
constexpr float defaultDriveDb = 1.0f;
constexpr float silenceDb = -100.0f;
constexpr float decibelsToExponent = 0.05f; // 10^(dB / 20)
constexpr float defaultThreshold = 0.5f;
constexpr double pi = 3.141592653589793;
} // namespace

std::array<juce::String, 3> WaveshaperNodeState::makeParameterIds (int index)
{
    // Index 3 gives "ShaperType_3", "ShaperDrive_3" and "ShaperThreshold_3", in the order the
    // constructor indexes them.
    const auto suffix = "_" + juce::String (index);
    return { "ShaperType" + suffix, "ShaperDrive" + suffix, "ShaperThreshold" + suffix };
}

WaveshaperNodeState::WaveshaperNodeState (INodeParameterFactory& factory, const int& index)
{
    const auto ids = makeParameterIds (index);

    factory.createChoiceParameter (ids[0], { "HardClip", "SoftClip", "Fold", "Sin" },
                                   [this] (float v) { setChoiceIndex (type, v); });

    factory.createModulatedParameter (ids[1], { minimumDriveDb, maximumDriveDb, 0.0f, 1.0f }, defaultDriveDb,
                                      [this] (float v)
                                      {
                                          // Drive in dB becomes a linear gain: 20 dB gives 10, and
                                          // anything at or below -100 dB gives exactly zero.
                                          gain = v <= silenceDb ? 0.0
                                                                : static_cast<double> (std::pow (10.0f, v * decibelsToExponent));
                                      });

    factory.createModulatedParameter (ids[2], { 0.0f, 1.0f, 0.0f, 1.0f }, defaultThreshold,
                                      [this] (float v) { threshold = static_cast<double> (1.0f - v); });
}

void WaveshaperNodeState::process (double* samples, size_t count) const noexcept
{
    // Both are read once, so the whole block uses one gain and one threshold.
    const auto g = gain;
    const auto t = threshold;

    switch (type)
    {
        case HardClip:
            for (size_t i = 0; i < count; ++i)
            {
                const auto d = g * samples[i];
                // With t = 0.5 and g = 10, an input of 0.1 drives to 1 and leaves as 0.5.
                samples[i] = d > t ? t : std::max (-t, d);
            }
            break;

        case SoftClip:
            for (size_t i = 0; i < count; ++i)
                samples[i] = juce::dsp::FastMathApproximations::tanh (g * samples[i]);
            break;

        case Fold:
            for (size_t i = 0; i < count; ++i)
            {
                const auto d = g * samples[i];
                const auto magnitude = std::abs (d);
                // One reflection at the threshold; no repeated folding.
                const auto reflected = magnitude - 2.0 * (magnitude - std::min (t, magnitude));
                // A magnitude of 0.8 over t = 0.5 reflects to 0.8 - 2 x 0.3 = 0.2, and magnitudes
                // up to t pass unchanged; the sign of the driven sample is then put back.
                samples[i] = d < 0.0 ? -reflected : reflected;
            }
            break;

        case Sin:
            for (size_t i = 0; i < count; ++i)
                samples[i] = juce::dsp::FastMathApproximations::sin (pi * g * samples[i]);
            break;

        // Any other type leaves the samples untouched.
        default:
            break;
    }
}

} // namespace tollomar
