// Loads the built Tollomar.vst3 through JUCE's own VST3 hosting, as a host would.
#include "host/Vst3Bundle.h"
#include "support/JucePrinters.h"

#include <gtest/gtest.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>

namespace
{
// Used both when creating the instance and in prepareToPlay. Every buffer below is exactly
// blockSize samples long, so no block exceeds the prepared size.
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

juce::File bundle() { return vst3bundle::location(); }

juce::PluginDescription describePlugin() { return vst3bundle::describe(); }

std::unique_ptr<juce::AudioPluginInstance> loadPlugin() { return vst3bundle::load (sampleRate, blockSize); }

juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& instance, const juce::String& name)
{
    return vst3bundle::findParameterByName (instance, name);
}
} // namespace

// A Linux VST3 bundle is a folder whose shared library sits under Contents/x86_64-linux and
// carries the bundle's name.
TEST (Vst3Host, TheBundleHasItsLinuxLayout)
{
    EXPECT_TRUE (bundle().isDirectory()) << bundle().getFullPathName();
    EXPECT_TRUE (bundle().getChildFile ("Contents/x86_64-linux/Tollomar.so").existsAsFile());
}

TEST (Vst3Host, ScanFindsTheEffectWithItsMakerAndVersion)
{
    // When the scan finds nothing, describe returns an empty description, so every field below
    // fails its comparison instead of the test crashing.
    const auto description = describePlugin();
    EXPECT_EQ (description.name, "Tollomar");
    EXPECT_EQ (description.manufacturerName, "Quon Audio");
    EXPECT_EQ (description.version, "0.0.1");
    EXPECT_EQ (description.pluginFormatName, "VST3");
    EXPECT_FALSE (description.isInstrument);
    EXPECT_EQ (description.category, "Fx");
    EXPECT_EQ (description.numInputChannels, 2);
    EXPECT_EQ (description.numOutputChannels, 2);
}

TEST (Vst3Host, InstanceShowsBusesMidiLatencyAndTail)
{
    auto instance = loadPlugin();
    ASSERT_NE (instance, nullptr);

    EXPECT_EQ (instance->getName(), "Tollomar");
    ASSERT_EQ (instance->getBusCount (true), 1);
    ASSERT_EQ (instance->getBusCount (false), 1);
    EXPECT_EQ (instance->getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (instance->getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (instance->getBus (true, 0)->getCurrentLayout(), juce::AudioChannelSet::stereo());
    EXPECT_EQ (instance->getBus (false, 0)->getCurrentLayout(), juce::AudioChannelSet::stereo());
    EXPECT_TRUE (instance->acceptsMidi());
    EXPECT_FALSE (instance->producesMidi());
    EXPECT_TRUE (instance->supportsDoublePrecisionProcessing());

    // Latency and tail are read only after prepareToPlay, where a JUCE processor may set them.
    instance->prepareToPlay (sampleRate, blockSize);
    EXPECT_EQ (instance->getLatencySamples(), 0);
    EXPECT_EQ (instance->getTailLengthSeconds(), 0.0);
    EXPECT_EQ (instance->getNumPrograms(), 0);
    instance->releaseResources();
}

TEST (Vst3Host, BypassIsTheHostsBypassParameter)
{
    auto instance = loadPlugin();
    ASSERT_NE (instance, nullptr);

    auto* bypass = instance->getBypassParameter();
    ASSERT_NE (bypass, nullptr);
    EXPECT_EQ (bypass->getName (100), "Bypass");
    // Pointer equality shows that the host's bypass and the parameter the plug-in lists as
    // "Bypass" are one object, not two parameters.
    EXPECT_EQ (findParameter (*instance, "Bypass"), bypass);
}

TEST (Vst3Host, ProcessesFloatAndDoubleBlocksWithMidi)
{
    auto instance = loadPlugin();
    ASSERT_NE (instance, nullptr);

    for (const auto precision : { juce::AudioProcessor::singlePrecision, juce::AudioProcessor::doublePrecision })
    {
        // Precision is set before prepareToPlay, and each pass ends with releaseResources, so the
        // second pass re-prepares the same instance in double precision.
        instance->setProcessingPrecision (precision);
        instance->prepareToPlay (sampleRate, blockSize);

        juce::MidiBuffer midi;
        // The note-on sits at sample offset 10 of the first block only, because clear() at the end
        // of each block leaves the later seven blocks without MIDI.
        midi.addEvent (juce::MidiMessage::noteOn (1, 60, 0.8f), 10);

        // Sums the per-block RMS of channel 0. At unity gain, eight blocks of a full-scale sine
        // give about 8 × 0.707 ≈ 5.7, so the 0.1 threshold only tells sound apart from
        // near-silence.
        double energy = 0.0;
        for (int block = 0; block < 8; ++block)
        {
            if (precision == juce::AudioProcessor::doublePrecision)
            {
                juce::AudioBuffer<double> buffer (2, blockSize);
                // Channel 0 is a sine at 0.05 rad per sample, about 125.7 samples per cycle or
                // roughly four cycles per block. Adding block * blockSize keeps its phase
                // continuous across blocks. Channel 1 is a constant 0.25. The comma operator sets
                // both channels in one statement.
                for (int i = 0; i < blockSize; ++i)
                    buffer.setSample (0, i, std::sin (0.05 * (i + block * blockSize))), buffer.setSample (1, i, 0.25);
                instance->processBlock (buffer, midi);
                energy += buffer.getRMSLevel (0, 0, blockSize);
                for (int i = 0; i < blockSize; ++i)
                    ASSERT_TRUE (std::isfinite (buffer.getSample (0, i)));
            }
            else
            {
                juce::AudioBuffer<float> buffer (2, blockSize);
                for (int i = 0; i < blockSize; ++i)
                    buffer.setSample (0, i, (float) std::sin (0.05 * (i + block * blockSize))), buffer.setSample (1, i, 0.25f);
                instance->processBlock (buffer, midi);
                energy += buffer.getRMSLevel (0, 0, blockSize);
                for (int i = 0; i < blockSize; ++i)
                    ASSERT_TRUE (std::isfinite (buffer.getSample (0, i)));
            }
            midi.clear();
        }

        EXPECT_GT (energy, 0.1) << "the plug-in passes sound";
        instance->releaseResources();
    }
}

TEST (Vst3Host, StateRoundTripsThroughTheHost)
{
    // saved outlives the inner scope, so the state is restored into a different instance after the
    // first one has been destroyed.
    juce::MemoryBlock saved;
    {
        auto instance = loadPlugin();
        ASSERT_NE (instance, nullptr);
        auto* bypass = findParameter (*instance, "Bypass");
        ASSERT_NE (bypass, nullptr);
        // 1.0 is the top of the normalised range, so this turns bypass on.
        bypass->setValueNotifyingHost (1.0f);
        instance->getStateInformation (saved);
    }

    // JUCE's host keeps the component's own bytes base64-encoded under "IComponent": our XML text
    // followed by the VST3 client's trailer.
    const auto hostXml = juce::AudioProcessor::getXmlFromBinary (saved.getData(), static_cast<int> (saved.getSize()));
    ASSERT_NE (hostXml, nullptr);
    auto* component = hostXml->getChildByName ("IComponent");
    ASSERT_NE (component, nullptr);
    juce::MemoryBlock componentState;
    // fromBase64Encoding returns false when the text is not valid base64.
    ASSERT_TRUE (componentState.fromBase64Encoding (component->getAllSubText()));
    const auto text = componentState.toString();
    // The XML text must match exactly, including its CRLF line endings and the blank line after
    // the declaration.
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<state>\r\n"));
    EXPECT_TRUE (text.contains ("\r\n  <param id=\"Bypass\" val=\"1\"/>\r\n"));
    const juce::String trailerMagic ("JUCEPrivateData");
    const auto magicSize = static_cast<size_t> (trailerMagic.length());
    // The block must be larger than the magic plus the two 8-byte fields, which keeps the pointer
    // arithmetic below inside the block.
    ASSERT_GT (componentState.getSize(), magicSize + 16);
    EXPECT_EQ (juce::String::fromUTF8 (static_cast<const char*> (componentState.getData()) + componentState.getSize() - magicSize,
                                       static_cast<int> (magicSize)),
               trailerMagic);
    // "JUCEPrivateData" is 15 bytes long, so a 200-byte text gives a component state of 200 + 8 +
    // 8 + 15 = 231 bytes.
    EXPECT_EQ (static_cast<size_t> (text.getNumBytesAsUTF8()) + 8 + 8 + magicSize, componentState.getSize())
        << "text, a 64-bit zero, a 64-bit private-data size of 0 and the magic";

    auto restored = loadPlugin();
    ASSERT_NE (restored, nullptr);
    // Checking the fresh instance's default of 0 first shows that the later 1 comes from the
    // restore and not from the default.
    EXPECT_EQ (findParameter (*restored, "Bypass")->getValue(), 0.0f);
    restored->setStateInformation (saved.getData(), static_cast<int> (saved.getSize()));
    EXPECT_EQ (findParameter (*restored, "Bypass")->getValue(), 1.0f);

    // Garbage changes nothing and does not crash.
    const char garbage[] = "\x01\x02 definitely not a state JUCEPrivateData";
    // sizeof minus one drops the literal's terminating zero. The bytes end with the trailer magic,
    // so they look like a trailer at the tail while carrying no valid state.
    restored->setStateInformation (garbage, sizeof (garbage) - 1);
    EXPECT_EQ (findParameter (*restored, "Bypass")->getValue(), 1.0f);
}

TEST (Vst3Host, CreatesAndDeletesTwiceInOneProcess)
{
    // Each round holds two live instances at once and destroys both at the end of the round. The
    // second round then loads the bundle again after earlier instances are gone.
    for (int round = 0; round < 2; ++round)
    {
        auto first = loadPlugin();
        auto second = loadPlugin();
        ASSERT_NE (first, nullptr);
        ASSERT_NE (second, nullptr);
        first->prepareToPlay (sampleRate, blockSize);
        second->prepareToPlay (sampleRate, blockSize);
        // Cleared once and passed through both instances in turn, so the second instance processes
        // whatever the first left in the buffer.
        juce::AudioBuffer<float> buffer (2, blockSize);
        buffer.clear();
        juce::MidiBuffer midi;
        first->processBlock (buffer, midi);
        second->processBlock (buffer, midi);
    }
}

TEST (Vst3Host, ShowsTheTwentyFiveParametersInTheirOrder)
{
    auto instance = loadPlugin();
    ASSERT_NE (instance, nullptr);

    // 25 names in the order the host lists them. Index 13 is "Centered", 21 is "Low Frequency
    // Steepness" and 23 is "Type Left", which the checks at the end of this test use.
    const juce::StringArray expectedNames { "Low", "High", "Offset", "Width", "Mix Left", "X Left", "Y Left",
                                            "Mix Right", "X Right", "Y Right", "Pre Gain", "Post Gain", "Mix",
                                            "Centered", "MIDI", "Enable Left", "Enable Right", "Solo", "Bypass",
                                            "Octave Shift", "Semitone Shift", "Low Frequency Steepness",
                                            "High Frequency Steepness", "Type Left", "Type Right" };
    const auto& parameters = instance->getParameters();
    // ASSERT_GE allows extra parameters after the 25. The loop below requires those extras to be
    // non-automatable.
    ASSERT_GE (parameters.size(), expectedNames.size());

    for (int index = 0; index < expectedNames.size(); ++index)
    {
        EXPECT_EQ (parameters[index]->getName (100), expectedNames[index]) << index;
        EXPECT_TRUE (parameters[index]->isAutomatable()) << index;
    }

    // Whatever else the framework's controller lists (its MIDI controller slots) is not automatable.
    for (int index = expectedNames.size(); index < parameters.size(); ++index)
        ASSERT_FALSE (parameters[index]->isAutomatable()) << parameters[index]->getName (100);

    // The default values as text: a choice label, a steepness label and a boolean.
    EXPECT_EQ (parameters[23]->getCurrentValueAsText(), "Harsh");
    EXPECT_EQ (parameters[21]->getCurrentValueAsText(), "12 dB/Octave");
    EXPECT_EQ (parameters[13]->getCurrentValueAsText(), "true");
}
