#pragma once

#include "core/INodeParameterFactory.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>
#include <vector>

namespace tollomar
{

/** The envelope modulation source: the RMS of the last 25 ms of the input at the host rate,
    smoothed, scaled by an amplitude and clamped to 0..1.

    Parameters: "EnvEnable" (0..1, on above 0.5), "EnvAmplitude" (0.001..5, ramped over 50 ms),
    "EnvSmoothing" (0..200 ms ramp of the RMS).
*/
class EnvModulator
{
public:
    explicit EnvModulator (INodeParameterFactory& factory);

    /** Sizes the 25 ms window for the host sample rate in Hz and restarts from silence. */
    void prepare (double newSampleRate);

    /** Feeds numSamples input samples while enabled and advances both ramps by as many steps. */
    void process (const double* input, int numSamples) noexcept;

    /** The source value: smoothed RMS times amplitude, clamped to 0..1. */
    double getSourceValue() const noexcept;

    double getRms() const noexcept { return rms; }
    double getSmoothedRms() const noexcept { return rmsSmoother.getCurrentValue(); }
    double getAmplitude() const noexcept { return amplitude.getCurrentValue(); }
    double getSmoothingSeconds() const noexcept { return smoothingSeconds; }
    size_t getWindowSize() const noexcept { return window.size(); }
    bool isEnabled() const noexcept { return enabled; }

private:
    using LinearRamp = juce::SmoothedValue<double, juce::ValueSmoothingTypes::Linear>;

    void setSmoothingMs (float smoothingMs) noexcept;

    double sampleRate = 1.0;
    double rms = 0.0;
    std::vector<double> window;
    uint64_t windowIndex = 0;
    double sum = 0.0;
    LinearRamp rmsSmoother;
    double smoothingSeconds = 0.0;
    LinearRamp amplitude;
    bool enabled = true;
};

} // namespace tollomar
