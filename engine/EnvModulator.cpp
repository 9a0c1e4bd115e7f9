/*
 * Follows the host-rate input with a 25 ms sliding-window RMS. The window is a ring of squared
 * samples with a running sum. After each block the RMS becomes the smoother's target, and both the
 * smoother and the amplitude ramp advance by the block length. Parameter callbacks set enable,
 * amplitude and smoothing; a smoothing change re-times the ramp without losing its position.
 */
#include "engine/EnvModulator.h"

#include <cmath>

namespace tollomar
{

namespace
{
constexpr double windowSeconds = 0.025;
constexpr double amplitudeRampSeconds = 0.05;
constexpr float millisecondsPerSecond = 1000.0f;
constexpr float enableThreshold = 0.5f;

constexpr float minimumAmplitude = 0.001f;
constexpr float maximumAmplitude = 5.0f;
constexpr float maximumSmoothingMs = 200.0f;

// Ramp length in whole samples, rounded down. For example, 0.05 s at 48000 Hz gives 2400 steps.
int rampSteps (double seconds, double sampleRate) noexcept
{
    return static_cast<int> (std::floor (seconds * sampleRate));
}
} // namespace

EnvModulator::EnvModulator (INodeParameterFactory& factory)
{
    factory.createModulatedParameter ("EnvEnable", { 0.0f, 1.0f, 0.0f, 1.0f }, 1.0f,
                                      [this] (float v) { enabled = v > enableThreshold; });
    factory.createModulatedParameter ("EnvAmplitude", { minimumAmplitude, maximumAmplitude, 0.0f, 1.0f }, 1.0f,
                                      [this] (float v) { amplitude.setTargetValue (static_cast<double> (v)); });
    factory.createModulatedParameter ("EnvSmoothing", { 0.0f, maximumSmoothingMs, 0.0f, 1.0f }, 0.0f,
                                      [this] (float v) { setSmoothingMs (v); });
}

void EnvModulator::setSmoothingMs (float smoothingMs) noexcept
{
    // For example, 200 ms becomes 0.2 s.
    smoothingSeconds = static_cast<double> (smoothingMs / millisecondsPerSecond);

    // reset() jumps to the target; keep the current value so a running ramp continues from it.
    const auto current = rmsSmoother.getCurrentValue();
    const auto target = rmsSmoother.getTargetValue();
    // Before prepare, sampleRate is 1.0, so any smoothing under one second gives 0 steps until
    // prepare recomputes the ramp.
    rmsSmoother.reset (rampSteps (smoothingSeconds, sampleRate));
    rmsSmoother.setCurrentAndTargetValue (current);
    rmsSmoother.setTargetValue (target);
}

void EnvModulator::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;
    // For example, 48000 Hz gives 1200 slots. A rate below 40 Hz gives an empty window, and
    // process then only advances the ramps.
    window.assign (static_cast<size_t> (sampleRate * windowSeconds), 0.0);
    windowIndex = 0;
    sum = 0.0;
    amplitude.reset (rampSteps (amplitudeRampSeconds, sampleRate));
    rmsSmoother.reset (rampSteps (smoothingSeconds, sampleRate));
}

void EnvModulator::process (const double* input, int numSamples) noexcept
{
    // While disabled, both ramps stay frozen and the source keeps its last value.
    if (! enabled || numSamples <= 0)
        return;

    if (! window.empty())
    {
        jassert (input != nullptr);
        const auto windowSize = static_cast<uint64_t> (window.size());

        for (int i = 0; i < numSamples; ++i)
        {
            const auto squared = input[i] * input[i];
            auto& slot = window[static_cast<size_t> (windowIndex)];
            // The running sum drifts with rounding; never let it go negative.
            sum = std::max (0.0, sum - slot);
            slot = squared;
            sum += squared;

            if (++windowIndex == windowSize)
                windowIndex = 0;
        }

        // The RMS is taken once per block over the whole window. For example, a sum of 12 over
        // 1200 slots gives sqrt(0.01) = 0.1.
        rms = std::sqrt (sum / static_cast<double> (windowSize));
        rmsSmoother.setTargetValue (rms);
    }

    // Both ramps move by the block's sample count, so the smoothing time is kept in host samples.
    rmsSmoother.skip (numSamples);
    amplitude.skip (numSamples);
}

double EnvModulator::getSourceValue() const noexcept
{
    // For example, an RMS of 0.3 times an amplitude of 5 gives 1.5, which is clamped to 1.
    return juce::jlimit (0.0, 1.0, rmsSmoother.getCurrentValue() * amplitude.getCurrentValue());
}

} // namespace tollomar
