// Both built deliverables under a parameter storm: Tollomar.vst3 through JUCE's VST3 hosting and
// Tollomar.clap through the tests' small CLAP host. Every sample rate a host may run at, mono, stereo
// and more channels than the plug-in's buses: no crash, nothing but finite samples, no heap
// allocation while processing, and bypass still bit exact afterwards.
#include "host/ClapHost.h"
#include "support/AllocationCounter.h"
#include "support/ParameterStorm.h"

#include <gtest/gtest.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <cmath>

namespace
{
constexpr int preparedBlockSize = 256;

using tollomar::testing::StormCase;


juce::int64 seedFor (const StormCase& stormCase)
{
    return (juce::int64) stormCase.sampleRateHz + stormCase.numChannels;
}

//==============================================================================
std::unique_ptr<juce::AudioPluginInstance> loadVst3 (double sampleRateHz)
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

class Vst3ParameterStorm : public ::testing::TestWithParam<StormCase>
{
};

TEST_P (Vst3ParameterStorm, StaysFiniteAllocatesNothingAndBypassesExactly)
{
    auto instance = loadVst3 (GetParam().sampleRateHz);
    ASSERT_NE (instance, nullptr);
    const auto busChannels = tollomar::testing::prepareWithChannels (*instance, GetParam().numChannels,
                                                                     GetParam().sampleRateHz, preparedBlockSize);
    ASSERT_GT (busChannels, 0);

    tollomar::testing::ParameterStorm storm;
    storm.sampleRateHz = GetParam().sampleRateHz;
    storm.preparedBlockSize = preparedBlockSize;
    // The host's buffer has the channels asked for, even where the plug-in's buses took fewer.
    storm.numChannels = std::max (busChannels, GetParam().numChannels);
    storm.numBlocks = 32;
    // A VST3 host promises blocks no longer than the prepared maximum; JUCE's VST3 client wrapper
    // copies into a buffer of exactly that size before our code sees the block.
    storm.blocksPastPrepared = false;
    storm.seed = seedFor (GetParam());

    // The first blocks size the hosting side's own channel and event lists; from then on nothing
    // in the host's process call may allocate, the plug-in's VST3 client included.
    constexpr int warmUpBlocks = 2;
    int blocksSeen = 0;
    juce::int64 allocations = 0;
    storm.aroundProcess = [&] (const std::function<void()>& process)
    {
        tollomar::testing::ScopedAllocationCounter counter;
        process();
        if (++blocksSeen > warmUpBlocks)
            allocations += counter.getCount();
    };

    const auto result = storm.run (*instance);
    EXPECT_EQ (result.blocksProcessed, storm.numBlocks);
    EXPECT_EQ (result.nonFiniteSamples, 0);
    EXPECT_EQ (allocations, 0);
    EXPECT_TRUE (tollomar::testing::bypassIsBitExact (*instance, storm.numChannels, preparedBlockSize, storm.seed));
    instance->releaseResources();
}

INSTANTIATE_TEST_SUITE_P (RatesAndLayouts, Vst3ParameterStorm, ::testing::ValuesIn (tollomar::testing::stormCases ({ 1, 2, 4 })),
                          tollomar::testing::stormCaseName<::testing::TestParamInfo<StormCase>>);

//==============================================================================
using namespace clap_test;

const ClapModule& clapModule()
{
    static const ClapModule loaded (TOLLOMAR_CLAP_MODULE);
    return loaded;
}

/** The ids of every parameter the plug-in lists but bypass, which the storm leaves off. */
std::vector<clap_id> stormedParameterIds (const ClapHost& host)
{
    std::vector<clap_id> ids;
    const auto* params = host.extension<clap_plugin_params_t> (CLAP_EXT_PARAMS);
    for (uint32_t index = 0; params != nullptr && index < params->count (host.plugin()); ++index)
    {
        clap_param_info_t info {};
        if (params->get_info (host.plugin(), index, &info) && std::string (info.name) != "Bypass")
            ids.push_back (info.id);
    }
    return ids;
}

/** One storm block: a value event for every parameter at the start, note-ons (both dialects) at
    random offsets after them, in time order as CLAP asks. */
InputEvents stormEvents (const std::vector<clap_id>& ids, uint32_t numFrames, juce::Random& random)
{
    InputEvents in;
    for (const auto id : ids)
        in.events.push_back (makeParamValue (id, tollomar::testing::ParameterStorm::randomValue (random)));

    std::vector<uint32_t> times;
    for (int note = random.nextInt (tollomar::testing::ParameterStorm::maxNoteOns + 1); --note >= 0;)
        times.push_back (numFrames > 0 ? (uint32_t) random.nextInt ((int) numFrames) : 0);
    std::sort (times.begin(), times.end());

    for (const auto time : times)
    {
        const auto key = (uint8_t) random.nextInt (128);
        in.events.push_back (random.nextBool() ? makeNoteOn ((int16_t) key, random.nextDouble(), time)
                                               : makeMidi (0x90, key, (uint8_t) (1 + random.nextInt (127)), time));
    }
    return in;
}

template <typename SampleType>
int fillAndCountNonFinite (std::vector<std::vector<SampleType>>& channels, juce::Random* random)
{
    int nonFinite = 0;
    for (auto& channel : channels)
        for (auto& sample : channel)
        {
            if (random != nullptr)
                sample = (SampleType) (random->nextFloat() * 2.0f - 1.0f);
            else if (! std::isfinite (sample))
                ++nonFinite;
        }
    return nonFinite;
}

class ClapParameterStorm : public ::testing::TestWithParam<StormCase>
{
};

TEST_P (ClapParameterStorm, StaysFiniteAllocatesNothingAndBypassesExactly)
{
    ClapHost host (clapModule(), "audio.quon.tollomar");
    ASSERT_NE (host.plugin(), nullptr) << clapModule().error();
    ASSERT_TRUE (host.start (GetParam().sampleRateHz, preparedBlockSize));

    const auto ids = stormedParameterIds (host);
    ASSERT_EQ (ids.size(), 24u);

    juce::Random random (seedFor (GetParam()));
    const auto numChannels = (size_t) GetParam().numChannels;
    // Both precisions, each held at the longest block the storm sends (twice the activated
    // maximum, which some hosts overrun) so resizing never allocates inside the counted call.
    std::vector<std::vector<float>> floats (numChannels, std::vector<float> (2 * preparedBlockSize));
    std::vector<std::vector<double>> doubles (numChannels, std::vector<double> (2 * preparedBlockSize));
    constexpr int numBlocks = 32;
    int nonFinite = 0;
    juce::int64 allocations = 0;

    for (int block = 0; block < numBlocks; ++block)
    {
        const auto numFrames = (uint32_t) random.nextInt (2 * preparedBlockSize + 1);
        const auto in = stormEvents (ids, numFrames, random);
        OutputEvents out;
        out.events.reserve (64);

        const auto processBlock = [&] (auto& channels)
        {
            for (auto& channel : channels)
                channel.resize (numFrames);
            fillAndCountNonFinite (channels, &random);

            tollomar::testing::ScopedAllocationCounter counter;
            EXPECT_EQ (host.process (channels, in, out), CLAP_PROCESS_CONTINUE);
            allocations += counter.getCount();

            nonFinite += fillAndCountNonFinite (channels, nullptr);
        };

        if (random.nextBool())
            processBlock (floats);
        else
            processBlock (doubles);
    }

    EXPECT_EQ (nonFinite, 0);
    EXPECT_EQ (allocations, 0);

    // Bypass as a host sets it, then a block that must come out exactly as it went in.
    for (int pass = 0; pass < 2; ++pass)
    {
        InputEvents in;
        if (pass == 0)
            in.events.push_back (makeParamValue (parameterIdFor ("Bypass"), 1.0));
        OutputEvents out;

        for (auto& channel : floats)
            channel.resize (preparedBlockSize);
        fillAndCountNonFinite (floats, &random);
        const auto input = floats;
        EXPECT_EQ (host.process (floats, in, out), CLAP_PROCESS_CONTINUE);

        if (pass == 1)
        {
            EXPECT_EQ (floats, input) << "bypass changed the audio";
        }
    }

    // The counter does see what the module allocates (saving a state builds XML), so the zero
    // above is the plug-in's and not a blind spot.
    {
        const auto* state = host.extension<clap_plugin_state_t> (CLAP_EXT_STATE);
        ASSERT_NE (state, nullptr);
        std::vector<char> saved;
        saved.reserve (1 << 16);
        clap_ostream_t sink { &saved, [] (const clap_ostream_t* stream, const void* data, uint64_t size) -> int64_t {
                                 auto& bytes = *static_cast<std::vector<char>*> (stream->ctx);
                                 const auto* first = static_cast<const char*> (data);
                                 bytes.insert (bytes.end(), first, first + std::min<uint64_t> (size, bytes.capacity() - bytes.size()));
                                 return (int64_t) size;
                             } };
        tollomar::testing::ScopedAllocationCounter counter;
        EXPECT_TRUE (state->save (host.plugin(), &sink));
        EXPECT_GT (counter.getCount(), 0);
    }

    host.stop();
}

INSTANTIATE_TEST_SUITE_P (RatesAndLayouts, ClapParameterStorm, ::testing::ValuesIn (tollomar::testing::stormCases ({ 1, 2, 4 })),
                          tollomar::testing::stormCaseName<::testing::TestParamInfo<StormCase>>);
} // namespace
