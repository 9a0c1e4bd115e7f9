// A second preparation forgets the audio of the run before it: delay lines, oversampler, filter
// and band-splitter histories, the envelope's window. Whatever was played before, the same input
// then gives the same output.

#include "core/DistortionType.h"
#include "core/TollomarPluginProcessor.h"
#include "engine/DistortionEngine.h"

#include <gtest/gtest.h>

#include <cmath>

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

namespace
{
using tollomar::DistortionType;
using tollomar::ModulationSource;

constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;
constexpr int numChannels = 2;

/** A loud, busy signal (or silence at amplitude 0): tones across the spectrum. */
void fill (juce::AudioBuffer<double>& buffer, int firstSample, double amplitude)
{
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            const auto t = (double) (firstSample + i) / sampleRate;
            buffer.setSample (channel, i, amplitude * (0.5 * std::sin (2.0 * juce::MathConstants<double>::pi * (90.0 + 30.0 * channel) * t)
                                                        + 0.3 * std::sin (2.0 * juce::MathConstants<double>::pi * 1250.0 * t)
                                                        + 0.2 * std::sin (2.0 * juce::MathConstants<double>::pi * 7100.0 * t)));
        }
}

/** What follows a second preparation: a short burst, then silence while the tails ring out. */
juce::AudioBuffer<double> probe (int block)
{
    juce::AudioBuffer<double> buffer (numChannels, blockSize);
    fill (buffer, block * blockSize, block == 0 ? 0.5 : 0.0);
    return buffer;
}

// Long enough to go round the delay lines (131072 node samples at 48 kHz) once, so that what is
// left in them lies where a restarted line reads first.
constexpr int warmUpBlocks = 300;
constexpr int probeBlocks = 12;

void expectIdentical (const juce::AudioBuffer<double>& actual, const juce::AudioBuffer<double>& expected, int block)
{
    for (int channel = 0; channel < expected.getNumChannels(); ++channel)
        for (int i = 0; i < expected.getNumSamples(); ++i)
            ASSERT_EQ (actual.getSample (channel, i), expected.getSample (channel, i))
                << "block " << block << ", channel " << channel << ", sample " << i;
}

struct TypePair
{
    const char* name;
    DistortionType left, right;
};

/** The whole plug-in with two engines whose chains hold no randomness, run on the given warm-up,
    prepared again and probed. */
std::vector<juce::AudioBuffer<double>> runPlugin (const TypePair& types, double warmUpAmplitude)
{
    std::unique_ptr<juce::AudioProcessor> processor (createPluginFilter());
    const auto set = [&] (const char* id, float value) { dynamic_cast<TollomarPluginProcessor&> (*processor).getParameter (juce::String (id))->setValueNotifyingHost (value); };
    set ("Left_Type", (float) types.left / 19.0f);
    set ("Right_Type", (float) types.right / 19.0f);
    set ("Right_Enable", 1.0f);
    for (const auto* id : { "Left_X", "Left_Y", "Right_X", "Right_Y" })
        set (id, 0.5f);
    set ("SteepnessA", 1.0f);
    set ("SteepnessB", 1.0f);

    processor->setPlayConfigDetails (numChannels, numChannels, sampleRate, blockSize);
    processor->prepareToPlay (sampleRate, blockSize);
    juce::MidiBuffer midi;

    for (int block = 0; block < warmUpBlocks; ++block)
    {
        juce::AudioBuffer<double> buffer (numChannels, blockSize);
        fill (buffer, block * blockSize, warmUpAmplitude);
        processor->processBlock (buffer, midi);
    }

    processor->prepareToPlay (sampleRate, blockSize);

    std::vector<juce::AudioBuffer<double>> output;
    for (int block = 0; block < probeBlocks; ++block)
    {
        auto buffer = probe (block);
        processor->processBlock (buffer, midi);
        output.push_back (buffer);
    }

    return output;
}

class PluginPreparedAgain : public ::testing::TestWithParam<TypePair>
{
};

TEST_P (PluginPreparedAgain, SoundsTheSameWhateverItPlayedBefore)
{
    const auto afterSilence = runPlugin (GetParam(), 0.0);
    const auto afterLoudRun = runPlugin (GetParam(), 1.0);

    // Not trivially equal: the probe rings out through the chains.
    EXPECT_GT (afterSilence[1].getMagnitude (0, blockSize), 1.0e-4);

    for (int block = 0; block < probeBlocks; ++block)
        expectIdentical (afterLoudRun[(size_t) block], afterSilence[(size_t) block], block);
}

// Flutter runs the delay lines, Tune the filter node and a bit crusher, Foil the ring modulator's
// carriers; the band splitter and both oversamplers run in every case.
INSTANTIATE_TEST_SUITE_P (Types,
                          PluginPreparedAgain,
                          ::testing::Values (TypePair { "FlutterAndTune", DistortionType::Flutter, DistortionType::Tune },
                                             TypePair { "FoilAndFlutter", DistortionType::Foil, DistortionType::Flutter }),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST (EnginePreparedAgain, RestartsItsEnvelopeFromSilence)
{
    // The window holds 25 ms, 1200 samples at 48 kHz: one block of 0.5 after a second
    // preparation reads sqrt (256 * 0.25 / 1200), whatever came before.
    tollomar::DistortionEngine engine;
    const juce::dsp::ProcessSpec spec { sampleRate, (juce::uint32) blockSize, (juce::uint32) numChannels };
    engine.prepare (spec);

    juce::AudioBuffer<double> loud (numChannels, blockSize);
    for (int block = 0; block < 10; ++block)
    {
        fill (loud, block * blockSize, 1.0);
        engine.process (loud);
    }
    ASSERT_GT (engine.sources[tollomar::toIndex (ModulationSource::Env)], 0.3);

    engine.prepare (spec);
    juce::AudioBuffer<double> steady (numChannels, blockSize);
    for (int channel = 0; channel < numChannels; ++channel)
        juce::FloatVectorOperations::fill (steady.getWritePointer (channel), 0.5, blockSize);
    engine.process (steady);

    EXPECT_NEAR (engine.sources[tollomar::toIndex (ModulationSource::Env)], std::sqrt (blockSize * 0.25 / 1200.0), 1.0e-9);
}
} // namespace
