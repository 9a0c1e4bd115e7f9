#pragma once

// The built Tollomar.vst3 as a host finds and loads it, shared by the host-side tests.
#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace vst3bundle
{
/** The bundle folder the build produced. */
juce::File location();

/** The first description a host's scan of the bundle finds (empty when it finds none). */
juce::PluginDescription describe();

/** A new instance, as a host creates it; nullptr (and a test failure) when loading fails. */
std::unique_ptr<juce::AudioPluginInstance> load (double sampleRate, int blockSize);

/** The instance's parameter with this name, or nullptr. */
juce::AudioProcessorParameter* findParameterByName (juce::AudioPluginInstance& instance, const juce::String& name);
} // namespace vst3bundle
