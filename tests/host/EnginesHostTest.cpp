// Both distortion engines of the built Tollomar.vst3 through every type, under parameter storms.
#include "host/Vst3Bundle.h"

#include <gtest/gtest.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>

namespace
{
// Steps both sides of the loaded VST3 bundle through all 20 types, with the right side enabled,
// feeding eight blocks of a two-sine signal per type while X, Y and Mix on both sides get fresh
// random values each block. Every output sample must be finite, and each type must reach a peak
// above 1e-3.
constexpr int blockSize = 256;
constexpr double sampleRate = 48000.0;
constexpr int numTypes = 20;

std::unique_ptr<juce::AudioPluginInstance> loadPlugin() { return vst3bundle::load (sampleRate, blockSize); }

juce::AudioProcessorParameter& findParameter (juce::AudioPluginInstance& instance, const juce::String& name)
{
    if (auto* parameter = vst3bundle::findParameterByName (instance, name))
        return *parameter;

    // Throwing makes a renamed parameter fail the test with its name instead of yielding an
    // unusable reference.
    throw std::runtime_error ("no parameter named " + name.toStdString());
}

TEST (EnginesHost, EveryTypeOnBothSidesStaysFiniteAndAudibleUnderRandomParameterChanges)
{
    auto instance = loadPlugin();
    ASSERT_NE (instance, nullptr);
    instance->prepareToPlay (sampleRate, blockSize);

    auto& leftType = findParameter (*instance, "Type Left");
    auto& rightType = findParameter (*instance, "Type Right");
    findParameter (*instance, "Enable Right").setValueNotifyingHost (1.0f);

    juce::Random random (99);
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    int64_t position = 0;

    for (int type = 0; type < numTypes; ++type)
    {
        // Dividing by 19 puts each type exactly on a step: type 0 gives 0.0, type 19 gives 1.0.
        leftType.setValueNotifyingHost ((float) type / (numTypes - 1));
        // Since 3 and 20 share no factor, the right side also visits every type once, paired
        // differently: type 7 gives 21 % 20 = 1.
        rightType.setValueNotifyingHost ((float) ((type * 3) % numTypes) / (numTypes - 1));
        float loudest = 0.0f;

        for (int block = 0; block < 8; ++block)
        {
            for (const auto* name : { "X Left", "Y Left", "X Right", "Y Right", "Mix Left", "Mix Right" })
                findParameter (*instance, name).setValueNotifyingHost (random.nextFloat());

            // The sample position carries on across blocks and types, so the signal has no jump at
            // block boundaries.
            for (int i = 0; i < blockSize; ++i, ++position)
                for (int channel = 0; channel < 2; ++channel)
                    buffer.setSample (channel, i, (float) (0.5 * std::sin (0.02 * (double) position) + 0.3 * std::sin (0.13 * (double) position)));

            instance->processBlock (buffer, midi);

            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < blockSize; ++i)
                    ASSERT_TRUE (std::isfinite (buffer.getSample (channel, i))) << "type " << type << ", block " << block;

            // This overload takes the peak over all channels.
            loudest = std::max (loudest, buffer.getMagnitude (0, blockSize));
        }

        EXPECT_GT (loudest, 1.0e-3f) << "type " << type;
    }

    instance->releaseResources();
}
} // namespace
