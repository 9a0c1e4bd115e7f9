/*
 * Limits each channel's output in two cascaded stages, then applies a smoothed make-up gain and
 * clips to -1..1. Each stage is a peak envelope follower with separate one-pole attack and release
 * coefficients. Its gain reduction is computed from the ratio of the envelope to the stage
 * threshold. The first stage uses fixed settings, and the second uses the user's threshold and
 * release. prepare() must run before process(): it sizes the per-channel envelopes and derives the
 * coefficients, and every setter recomputes both stages and the make-up target.
 */
#include "engine/OutputLimiter.h"

#include <cmath>

namespace tollomar
{
namespace
{
// The shortest time constant that still smooths; shorter ones follow the input at once.
constexpr double shortestTimeMs = 1.0e-3;

double ballisticsCoefficient (double expFactor, double timeMs) noexcept
{
    // The coefficient is exp(-2π / (sample rate × time in seconds)). Example at 48 kHz and 1 ms:
    // exp(-0.1309) ≈ 0.877; times under 1 µs give 0, so the envelope jumps straight to the level.
    return timeMs < shortestTimeMs ? 0.0 : std::exp (expFactor / timeMs);
}
} // namespace

void OutputLimiter::Stage::set (double factor, double stageThresholdDb, double ratio, double attackMs, double stageReleaseMs) noexcept
{
    // Anything at or below -200 dB maps to a gain of 0.
    threshold = juce::Decibels::decibelsToGain (stageThresholdDb, -200.0);
    thresholdInverse = 1.0 / threshold;
    // The stage gain is (envelope / threshold)^exponent. Example: ratio 4 gives -0.75, so an
    // envelope at twice the threshold gets gain 2^-0.75 ≈ 0.595, leaving 2^0.25 times the
    // threshold.
    gainExponent = 1.0 / ratio - 1.0;
    attackCoefficient = ballisticsCoefficient (factor, attackMs);
    releaseCoefficient = ballisticsCoefficient (factor, stageReleaseMs);
}

void OutputLimiter::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate;
    expFactor = -2.0 * juce::MathConstants<double>::pi * 1000.0 / sampleRate;
    firstEnvelopes.assign (spec.numChannels, 0.0);
    secondEnvelopes.assign (spec.numChannels, 0.0);

    // update() runs first, so the coefficients use the new rate; reset() then snaps the make-up
    // gain to its target instead of gliding to it.
    update();
    reset();
}

void OutputLimiter::setThreshold (double newThresholdDb) noexcept
{
    thresholdDb = newThresholdDb;
    update();
}

void OutputLimiter::setRelease (double newReleaseMs) noexcept
{
    releaseMs = newReleaseMs;
    update();
}

void OutputLimiter::reset() noexcept
{
    std::fill (firstEnvelopes.begin(), firstEnvelopes.end(), 0.0);
    std::fill (secondEnvelopes.begin(), secondEnvelopes.end(), 0.0);
    makeUpGain.reset (sampleRate, makeUpGlideSeconds);
}

void OutputLimiter::update() noexcept
{
    first.set (expFactor, firstStageThresholdDb, firstStageRatio, firstStageAttackMs, firstStageReleaseMs);
    second.set (expFactor, thresholdDb, secondStageRatio, secondStageAttackMs, releaseMs);

    // The make-up gain restores the first stage's reduction of a full-scale signal and the threshold.
    const auto firstRatioInverse = 1.0 / firstStageRatio;
    // Example: a first-stage ratio of 4 gives 10^(7.5 / 40) ≈ 1.54; a -6 dB threshold then
    // multiplies that by about 2.
    auto gain = std::pow (10.0, 10.0 * (1.0 - firstRatioInverse) / 40.0);
    gain *= juce::Decibels::decibelsToGain (-thresholdDb, -100.0);
    makeUpGain.setTargetValue (gain);
}

void OutputLimiter::process (juce::dsp::AudioBlock<double> block) noexcept
{
    // Channels beyond the prepared envelope count pass through with no limiting, make-up gain or
    // clipping.
    const auto numChannels = std::min (block.getNumChannels(), firstEnvelopes.size());
    const auto numSamples = block.getNumSamples();

    // Copies the compiler can keep in registers: the samples written below might otherwise
    // alias the coefficients and force a reload every sample.
    const auto firstStage = first;
    const auto secondStage = second;

    const auto limit = [&firstStage, &secondStage] (double input, double& firstEnvelope, double& secondEnvelope) noexcept
    {
        const auto firstLevel = std::abs (input);
        // Attack applies while the level rises above the envelope, release while it falls.
        const auto firstCoefficient = firstLevel > firstEnvelope ? firstStage.attackCoefficient : firstStage.releaseCoefficient;
        firstEnvelope = firstLevel + firstCoefficient * (firstEnvelope - firstLevel);
        const auto firstGain = firstEnvelope < firstStage.threshold ? 1.0 : std::pow (firstEnvelope * firstStage.thresholdInverse, firstStage.gainExponent);
        const auto compressed = firstGain * input;

        const auto secondLevel = std::abs (compressed);
        const auto secondCoefficient = secondLevel > secondEnvelope ? secondStage.attackCoefficient : secondStage.releaseCoefficient;
        secondEnvelope = secondLevel + secondCoefficient * (secondEnvelope - secondLevel);
        const auto secondGain = secondEnvelope < secondStage.threshold ? 1.0 : std::pow (secondEnvelope * secondStage.thresholdInverse, secondStage.gainExponent);
        return secondGain * compressed;
    };

    size_t channel = 0;

    // Two channels in one loop: their envelopes are independent recurrences that overlap.
    for (; channel + 2 <= numChannels; channel += 2)
    {
        auto* left = block.getChannelPointer (channel);
        auto* right = block.getChannelPointer (channel + 1);
        // Envelopes are kept in locals during the block and stored back afterwards, so the next
        // block continues from them.
        auto leftFirst = firstEnvelopes[channel], leftSecond = secondEnvelopes[channel];
        auto rightFirst = firstEnvelopes[channel + 1], rightSecond = secondEnvelopes[channel + 1];

        for (size_t i = 0; i < numSamples; ++i)
        {
            left[i] = limit (left[i], leftFirst, leftSecond);
            right[i] = limit (right[i], rightFirst, rightSecond);
        }

        firstEnvelopes[channel] = leftFirst;
        secondEnvelopes[channel] = leftSecond;
        firstEnvelopes[channel + 1] = rightFirst;
        secondEnvelopes[channel + 1] = rightSecond;
    }

    for (; channel < numChannels; ++channel)
    {
        auto* samples = block.getChannelPointer (channel);
        auto firstEnvelope = firstEnvelopes[channel];
        auto secondEnvelope = secondEnvelopes[channel];

        for (size_t i = 0; i < numSamples; ++i)
            samples[i] = limit (samples[i], firstEnvelope, secondEnvelope);

        firstEnvelopes[channel] = firstEnvelope;
        secondEnvelopes[channel] = secondEnvelope;
    }

    auto limited = block.getSubsetChannelBlock (0, numChannels);
    // The smoothed gain advances once per sample, applies the same value to every channel, and
    // glides over makeUpGlideSeconds after a setter changes its target.
    limited.multiplyBy (makeUpGain);

    for (size_t clipped = 0; clipped < numChannels; ++clipped)
        juce::FloatVectorOperations::clip (limited.getChannelPointer (clipped), limited.getChannelPointer (clipped), -1.0, 1.0, (int) numSamples);
}
} // namespace tollomar
