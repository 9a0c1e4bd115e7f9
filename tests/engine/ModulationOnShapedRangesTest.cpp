// Depths add on plain values, whatever the shape of the range between the control and the value:
// a skewed level and a frequency on the square-root-of-position law move by the depth times the
// width of their range, not by a step of the control.

#include "engine/DistortionEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace
{
using tollomar::ModulationSource;

constexpr double sampleRate = 48000.0;
constexpr int blockSize = 64;

// The ring modulator's frequency: 0.01 to 5000 Hz, position x giving 0.01 + 4999.99^sqrt (x).
float ringFrequencyAt (float position)
{
    return 0.01f + std::pow (5000.0f - 0.01f, std::sqrt (position));
}

// The noise level: 0 to 1 with skew log10 (2), position x giving x^(1 / skew); 0.5 is 0.1.
float noiseLevelAt (float position)
{
    return std::exp (std::log (position) / 0.30103f);
}

struct ShapedCase
{
    const char* name;
    const char* id;
    float basePosition;
    ModulationSource source;
    double sourceValue;
    float depth;
    double expected;
    double tolerance;
};

/** One engine whose named setting has the given base and one depth, run for a block; reads what
    the node received. */
double modulatedValueOf (const ShapedCase& c)
{
    tollomar::DistortionEngine engine;
    engine.prepare ({ sampleRate, (juce::uint32) blockSize, 1 });

    auto& parameters = engine.parameterManager;
    parameters.getParameter ("LfoEnable")->setValue (0.0f);
    parameters.getParameter (c.id)->setValue (c.basePosition);
    parameters.getParameter (juce::String (c.id) + "_" + tollomar::modulationSourceNames[tollomar::toIndex (c.source)])
        ->setValue ((c.depth + 1.0f) * 0.5f);
    tollomar::updateModulationSource (engine.sources, engine.changedSources, c.source, c.sourceValue);

    juce::AudioBuffer<double> silence (1, blockSize);
    silence.clear();
    engine.process (silence);

    if (juce::String (c.id) == "RingModFrequency")
        return engine.nodeGraph->ringModulator.getFrequency();

    return engine.nodeGraph->noise.getLevel();
}

class ModulationOnShapedRange : public ::testing::TestWithParam<ShapedCase>
{
};

TEST_P (ModulationOnShapedRange, AddsDepthTimesSourceTimesTheRangeWidthToThePlainBase)
{
    const auto& c = GetParam();
    EXPECT_NEAR (modulatedValueOf (c), c.expected, c.tolerance);
}

INSTANTIATE_TEST_SUITE_P (
    Settings,
    ModulationOnShapedRange,
    ::testing::Values (
        // 0.2 of X at depth 0.25 adds 0.05 of 4999.99 Hz.
        ShapedCase { "RingFrequencyFromTheMiddle", "RingModFrequency", 0.5f, ModulationSource::ParamX, 0.2, 0.25f,
                     ringFrequencyAt (0.5f) + 0.05 * 4999.99, 0.01 },
        ShapedCase { "RingFrequencyFromLow", "RingModFrequency", 0.1f, ModulationSource::CutoffLow, 0.5, 0.5f,
                     ringFrequencyAt (0.1f) + 0.25 * 4999.99, 0.01 },
        ShapedCase { "RingFrequencyDownwards", "RingModFrequency", 0.9f, ModulationSource::Env, 0.0, -1.0f,
                     ringFrequencyAt (0.9f), 0.01 },
        ShapedCase { "RingFrequencyDownFromHigh", "RingModFrequency", 0.9f, ModulationSource::ParamY, 0.25, -0.5f,
                     ringFrequencyAt (0.9f) - 0.125 * 4999.99, 0.01 },
        ShapedCase { "RingFrequencyHeldAtTheTop", "RingModFrequency", 0.75f, ModulationSource::ParamX, 1.0, 1.0f, 5000.0, 0.0 },
        ShapedCase { "RingFrequencyHeldAtTheBottom", "RingModFrequency", 0.75f, ModulationSource::ParamY, 1.0, -1.0f, 0.01f, 0.0 },
        // Half of X at depth 0.5 adds a quarter of the level's width to 0.1.
        ShapedCase { "NoiseLevelFromTheMiddle", "NoiseLevel", 0.5f, ModulationSource::ParamX, 0.5, 0.5f, 0.1 + 0.25, 1.0e-6 },
        ShapedCase { "NoiseLevelFromLow", "NoiseLevel", 0.25f, ModulationSource::CutoffHigh, 0.8, 0.25f,
                     noiseLevelAt (0.25f) + 0.2, 1.0e-6 },
        ShapedCase { "NoiseLevelDownwards", "NoiseLevel", 0.9f, ModulationSource::ParamY, 0.5, -0.5f,
                     noiseLevelAt (0.9f) - 0.25, 1.0e-6 }),
    [] (const auto& info) { return std::string (info.param.name); });

TEST (ModulationOnShapedRange, OneHundredthOfDepthMovesTheRingFrequencyByFiftyHertzWhereverItStands)
{
    for (const auto position : { 0.1f, 0.3f, 0.5f, 0.7f, 0.9f })
    {
        const ShapedCase moved { "", "RingModFrequency", position, ModulationSource::ParamX, 1.0, 0.01f, 0.0, 0.0 };
        const auto delta = modulatedValueOf (moved) - (double) ringFrequencyAt (position);
        EXPECT_NEAR (delta, 0.01 * 4999.99, 0.01) << "base position " << position;
    }
}
} // namespace
