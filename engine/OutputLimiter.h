#pragma once

#include <juce_dsp/juce_dsp.h>

#include <vector>

namespace tollomar
{
/** The engine's output limiter: sample for sample the result of juce::dsp::Limiter<double> (two
    peak compressors in series, -10 dB at 4:1 then the threshold at 1000:1, a make-up gain that
    glides over 1 ms and a clip at ±1), with both compressor stages run in one pass over each
    sample instead of two calls per sample and stage.
*/
class OutputLimiter
{
public:
    /** Prepares for a sample rate (Hz) and channel count; clears the envelopes. */
    void prepare (const juce::dsp::ProcessSpec& spec);

    /** Sets the threshold in dB; the make-up gain glides to its new value. */
    void setThreshold (double thresholdDb) noexcept;

    /** Sets the second stage's release time in ms (100 by default). */
    void setRelease (double releaseMs) noexcept;

    /** Clears the envelopes and lets the make-up gain jump to its value. */
    void reset() noexcept;

    /** Limits the block in place; at most the prepared channel count. */
    void process (juce::dsp::AudioBlock<double> block) noexcept;

private:
    /** One peak compressor: its ballistics coefficients and gain law. */
    struct Stage
    {
        void set (double expFactor, double thresholdDb, double ratio, double attackMs, double releaseMs) noexcept;

        double threshold = 1.0, thresholdInverse = 1.0, gainExponent = 0.0;
        double attackCoefficient = 0.0, releaseCoefficient = 0.0;
    };

    void update() noexcept;

    static constexpr double firstStageThresholdDb = -10.0;
    static constexpr double firstStageRatio = 4.0;
    static constexpr double firstStageAttackMs = 2.0;
    static constexpr double firstStageReleaseMs = 200.0;
    static constexpr double secondStageRatio = 1000.0;
    static constexpr double secondStageAttackMs = 0.001;
    static constexpr double makeUpGlideSeconds = 0.001;

    double sampleRate = 44100.0;
    double expFactor = 0.0;
    double thresholdDb = -10.0;
    double releaseMs = 100.0;
    Stage first, second;
    std::vector<double> firstEnvelopes, secondEnvelopes;
    juce::SmoothedValue<double, juce::ValueSmoothingTypes::Linear> makeUpGain;
};
} // namespace tollomar
