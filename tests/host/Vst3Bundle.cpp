/*
 * Locates, scans and instantiates the built VST3 bundle through JUCE's VST3PluginFormat, the same
 * path a host takes. load scans again through describe on every call, so each instance comes from
 * a fresh scan, and it reports loading errors as non-fatal test failures.
 */
#include "host/Vst3Bundle.h"

#include <gtest/gtest.h>

namespace vst3bundle
{
juce::File location() { return juce::File (TOLLOMAR_VST3_BUNDLE); }

juce::PluginDescription describe()
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, location().getFullPathName());
    return found.isEmpty() ? juce::PluginDescription() : *found[0];
}

std::unique_ptr<juce::AudioPluginInstance> load (double sampleRate, int blockSize)
{
    juce::VST3PluginFormat format;
    juce::String error;
    auto instance = format.createInstanceFromDescription (describe(), sampleRate, blockSize, error);
    // EXPECT rather than ASSERT, because gtest's ASSERT macros cannot be used in a function that
    // returns a value; callers get nullptr and must check it themselves.
    EXPECT_TRUE (error.isEmpty()) << error;
    EXPECT_NE (instance, nullptr);
    return instance;
}

juce::AudioProcessorParameter* findParameterByName (juce::AudioPluginInstance& instance, const juce::String& name)
{
    for (auto* parameter : instance.getParameters())
        if (parameter->getName (100) == name)
            return parameter;

    return nullptr;
}
} // namespace vst3bundle
