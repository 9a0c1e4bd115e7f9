// The plug-in under a parameter storm at every common sample rate and channel count: finite output,
// nothing allocated while processing, and bypass untouched afterwards.
#include "core/TollomarPluginProcessor.h"
#include "support/AllocationCounter.h"
#include "support/ParameterStorm.h"

#include <gtest/gtest.h>

// The plug-in's factory function; each test owns the instance it returns through a unique_ptr.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

namespace
{
using tollomar::testing::StormCase;

class ParameterStorm : public ::testing::TestWithParam<StormCase>
{
};

TEST_P (ParameterStorm, StaysFiniteAllocatesNothingAndBypassesExactly)
{
    constexpr int preparedBlockSize = 256;
    std::unique_ptr<juce::AudioProcessor> processor (createPluginFilter());
    // The storm and the bypass check use the returned channel count, not the requested one.
    // ASSERT_GT ends the test if it is zero.
    const auto numChannels = tollomar::testing::prepareWithChannels (*processor, GetParam().numChannels,
                                                                     GetParam().sampleRateHz, preparedBlockSize);
    ASSERT_GT (numChannels, 0);

    juce::int64 allocations = 0;
    tollomar::testing::ParameterStorm storm;
    storm.sampleRateHz = GetParam().sampleRateHz;
    storm.preparedBlockSize = preparedBlockSize;
    storm.numChannels = numChannels;
    storm.numBlocks = 48;
    // Seed from rate and channel count: 48000 Hz stereo gives 480002, so each case draws its own
    // repeatable sequence.
    storm.seed = (juce::int64) GetParam().sampleRateHz * 10 + GetParam().numChannels;
    // Only the wrapped processing call is counted, so anything the storm does outside it is not
    // counted. The total over all blocks must stay zero.
    storm.aroundProcess = [&allocations] (const std::function<void()>& process)
    {
        tollomar::testing::ScopedAllocationCounter counter;
        process();
        allocations += counter.getCount();
    };

    const auto result = storm.run (*processor);
    EXPECT_EQ (result.blocksProcessed, storm.numBlocks);
    EXPECT_EQ (result.nonFiniteSamples, 0);
    EXPECT_EQ (allocations, 0);
    // Runs after the storm with the same seed, so bypass is checked on the state the storm left
    // behind.
    EXPECT_TRUE (tollomar::testing::bypassIsBitExact (*processor, numChannels, preparedBlockSize, storm.seed));
}

// A host may also hand over more channels than the buses have; the extra ones must not hurt.
TEST (ParameterStormWideBuffer, MoreChannelsThanPreparedStayFinite)
{
    std::unique_ptr<juce::AudioProcessor> processor (createPluginFilter());
    // No channel layout is set here, unlike the parameterised test, yet the storm passes eight
    // channels. Only finite output is checked.
    processor->prepareToPlay (44100.0, 128);

    tollomar::testing::ParameterStorm storm;
    storm.sampleRateHz = 44100.0;
    storm.preparedBlockSize = 128;
    storm.numChannels = 8;
    storm.numBlocks = 32;
    storm.seed = 8;

    EXPECT_EQ (storm.run (*processor).nonFiniteSamples, 0);
}


// Builds the cases from channel counts 1, 2 and 6, and stormCaseName gives each case a readable
// test name.
INSTANTIATE_TEST_SUITE_P (RatesAndLayouts, ParameterStorm, ::testing::ValuesIn (tollomar::testing::stormCases ({ 1, 2, 6 })),
                          tollomar::testing::stormCaseName<::testing::TestParamInfo<StormCase>>);
} // namespace
