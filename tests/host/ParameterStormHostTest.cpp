// The built Tollomar.vst3 under a parameter storm, through JUCE's VST3 hosting.
#include "support/ParameterStorm.h"

#include <gtest/gtest.h>

#include <juce_audio_processors/juce_audio_processors.h>

namespace
{
constexpr int preparedBlockSize = 256;

std::unique_ptr<juce::AudioPluginInstance> loadPlugin (double sampleRateHz)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, juce::File (TOLLOMAR_VST3_BUNDLE).getFullPathName());
    if (found.isEmpty())
        return {};

    juce::String error;
    auto instance = format.createInstanceFromDescription (*found[0], sampleRateHz, preparedBlockSize, error);
    EXPECT_TRUE (error.isEmpty()) << error;
    return instance;
}

struct StormCase
{
    double sampleRateHz;
    int numChannels;
};

std::string caseName (const ::testing::TestParamInfo<StormCase>& info)
{
    return std::to_string ((int) info.param.sampleRateHz) + "Hz_" + std::to_string (info.param.numChannels) + "ch";
}

class Vst3ParameterStorm : public ::testing::TestWithParam<StormCase>
{
};

TEST_P (Vst3ParameterStorm, StaysFiniteAndBypassesExactly)
{
    auto instance = loadPlugin (GetParam().sampleRateHz);
    ASSERT_NE (instance, nullptr);
    const auto numChannels = tollomar::testing::prepareWithChannels (*instance, GetParam().numChannels,
                                                                     GetParam().sampleRateHz, preparedBlockSize);
    ASSERT_GT (numChannels, 0);

    tollomar::testing::ParameterStorm storm;
    storm.sampleRateHz = GetParam().sampleRateHz;
    storm.preparedBlockSize = preparedBlockSize;
    storm.numChannels = numChannels;
    storm.numBlocks = 32;
    // A VST3 host promises blocks no longer than the prepared maximum; JUCE's VST3 client wrapper
    // copies into a buffer of exactly that size before our code sees the block.
    storm.blocksPastPrepared = false;
    storm.seed = (juce::int64) GetParam().sampleRateHz + GetParam().numChannels;

    const auto result = storm.run (*instance);
    EXPECT_EQ (result.blocksProcessed, storm.numBlocks);
    EXPECT_EQ (result.nonFiniteSamples, 0);
    EXPECT_TRUE (tollomar::testing::bypassIsBitExact (*instance, numChannels, preparedBlockSize, storm.seed));
    instance->releaseResources();
}

std::vector<StormCase> allCases()
{
    std::vector<StormCase> cases;
    for (const auto rate : { 22050.0, 44100.0, 48000.0, 96000.0, 192000.0 })
        for (const auto channels : { 1, 2 })
            cases.push_back ({ rate, channels });
    return cases;
}

INSTANTIATE_TEST_SUITE_P (RatesAndLayouts, Vst3ParameterStorm, ::testing::ValuesIn (allCases()), caseName);
} // namespace
