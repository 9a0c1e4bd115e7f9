// Arbitrary bytes as a saved state, then blocks of audio: the plug-in must neither crash nor put out
// anything but finite samples, a state it refuses must change nothing, and the state it then saves
// must load back to itself.

#include "core/exl/PluginProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

namespace
{
constexpr double sampleRateHz = 48000.0;
constexpr int blockSizeSamples = 256;
constexpr int numChannels = 2;
constexpr float inputAmplitude = 0.5f;
constexpr int noteNumber = 60;

/** One plug-in for the whole run, as a host keeps an instance and loads states into it. */
struct Harness
{
    Harness()
    {
        processor.reset (createPluginFilter());
        processor->setPlayConfigDetails (numChannels, numChannels, sampleRateHz, blockSizeSamples);
        processor->prepareToPlay (sampleRateHz, blockSizeSamples);
        buffer.setSize (numChannels, blockSizeSamples);
    }

    void processBlock (uint32_t seed)
    {
        juce::Random random (static_cast<juce::int64> (seed));

        for (int channel = 0; channel < numChannels; ++channel)
            for (int i = 0; i < blockSizeSamples; ++i)
                buffer.setSample (channel, i, (random.nextFloat() * 2.0f - 1.0f) * inputAmplitude);

        midi.clear();
        midi.addEvent (juce::MidiMessage::noteOn (1, noteNumber, 0.8f), random.nextInt (blockSizeSamples));
        processor->processBlock (buffer, midi);

        for (int channel = 0; channel < numChannels; ++channel)
            for (int i = 0; i < blockSizeSamples; ++i)
                if (! std::isfinite (buffer.getSample (channel, i)))
                    __builtin_trap();
    }

    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    std::unique_ptr<juce::AudioProcessor> processor;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
};

Harness& getHarness()
{
    static Harness harness;
    return harness;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& harness = getHarness();
    auto& processor = *harness.processor;

    juce::MemoryBlock before;
    processor.getStateInformation (before);

    processor.setStateInformation (data, static_cast<int> (size));

    juce::MemoryBlock saved;
    processor.getStateInformation (saved);

    const auto& report = dynamic_cast<const exl::PluginProcessor&> (processor);
    if (! report.didLastStateRestoreApply() && saved != before)
        __builtin_trap();

    harness.processBlock (static_cast<uint32_t> (size));

    // Whatever was loaded, the state saved now is a fixed point of save and load.
    processor.setStateInformation (saved.getData(), static_cast<int> (saved.getSize()));
    if (! report.didLastStateRestoreApply())
        __builtin_trap();

    juce::MemoryBlock savedAgain;
    processor.getStateInformation (savedAgain);

    if (saved != savedAgain)
        __builtin_trap();

    harness.processBlock (static_cast<uint32_t> (size) + 1u);
    return 0;
}
