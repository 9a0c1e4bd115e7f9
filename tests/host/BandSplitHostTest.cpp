// The band split of the built Tollomar.vst3, driven through JUCE's VST3 hosting with MIDI.
#include "host/Vst3Bundle.h"

#include <gtest/gtest.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>

namespace
{
constexpr int blockSize = 256;
constexpr double pi = 3.141592653589793;

std::unique_ptr<juce::AudioPluginInstance> loadPlugin (double sampleRate) { return vst3bundle::load (sampleRate, blockSize); }

juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& instance, const juce::String& name)
{
    return vst3bundle::findParameterByName (instance, name);
}

// Plays a 1 kHz sine for a third of a second; returns the output RMS over the last half of it.
struct SinePlayer
{
    juce::AudioPluginInstance& instance;
    double sampleRate;
    int sampleIndex = 0;
    float peak = 0.0f;

    double play (juce::MidiBuffer firstBlockMidi = {})
    {
        const auto numBlocks = (int) (sampleRate / 3.0) / blockSize;
        juce::AudioBuffer<float> buffer (2, blockSize);
        double energy = 0.0;
        int measured = 0;

        for (int b = 0; b < numBlocks; ++b)
        {
            for (int i = 0; i < blockSize; ++i, ++sampleIndex)
                for (int channel = 0; channel < 2; ++channel)
                    buffer.setSample (channel, i, (float) (0.5 * std::sin (2.0 * pi * 1000.0 * sampleIndex / sampleRate)));

            auto midi = b == 0 ? firstBlockMidi : juce::MidiBuffer();
            instance.processBlock (buffer, midi);
            peak = std::max (peak, buffer.getMagnitude (0, blockSize));

            if (b >= numBlocks / 2)
            {
                energy += std::pow (buffer.getRMSLevel (0, 0, blockSize), 2.0);
                ++measured;
            }
        }

        return std::sqrt (energy / measured);
    }
};

juce::MidiBuffer noteOn (int note)
{
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 5);
    return midi;
}

class BandSplitHost : public ::testing::TestWithParam<double>
{
};

TEST_P (BandSplitHost, NoteOnWithKeyTrackingMovesTheSoloedBand)
{
    const auto sampleRate = GetParam();
    auto instance = loadPlugin (sampleRate);
    ASSERT_NE (instance, nullptr);
    instance->prepareToPlay (sampleRate, blockSize);

    for (const auto* name : { "Enable Left", "Enable Right" })
        if (auto* parameter = findParameter (*instance, name))
            parameter->setValue (0.0f);

    for (const auto* name : { "Solo", "MIDI", "Octave Shift" })
    {
        auto* parameter = findParameter (*instance, name);
        ASSERT_NE (parameter, nullptr) << name;
        parameter->setValue (1.0f);
    }

    for (const auto* name : { "Low Frequency Steepness", "High Frequency Steepness" })
    {
        auto* parameter = findParameter (*instance, name);
        ASSERT_NE (parameter, nullptr) << name;
        parameter->setValue (1.0f);
    }

    SinePlayer player { *instance, sampleRate };

    // Four octaves up from the initial C6 the band sits at the top: 1 kHz is gone.
    const auto atTop = player.play();
    EXPECT_LT (atTop, 1.0e-3);

    // A4 four octaves up is 7040 Hz; C2 four octaves up is C6, 1046.5 Hz, with 1000 Hz around it.
    EXPECT_LT (player.play (noteOn (69)), 1.0e-3);
    EXPECT_NEAR (player.play (noteOn (36)), 0.5 / std::sqrt (2.0), 0.01);

    // Steep filters ring when the band jumps, but nothing runs away.
    EXPECT_TRUE (std::isfinite (player.peak));
    EXPECT_LT (player.peak, 4.0f);
    instance->releaseResources();
}

INSTANTIATE_TEST_SUITE_P (Rates, BandSplitHost, ::testing::Values (22050.0, 44100.0, 48000.0, 96000.0, 192000.0));
} // namespace
