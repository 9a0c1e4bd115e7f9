// Filters that run several channels side by side must give, bit for bit, what running each
// channel alone one sample at a time gives: also with gliding parameters, uneven section
// counts, odd lane counts and non-finite samples in one lane.

#include "engine/ChannelFilters.h"
#include "engine/exl/dsp/ButterFilter.h"
#include "engine/exl/dsp/DirectFormLanes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <limits>
#include <vector>

namespace
{
using tollomar::ChannelFilters;

constexpr double sampleRate = 48000.0;
constexpr int blockSize = 300; // more than one pass of the side-by-side scratch

// Deterministic noise for one lane and block: a linear congruential generator seeded from both
// indices. Its top bits are scaled to [-1, 1) and then multiplied by 1 + lane, so each lane and
// block gets its own samples and level.
std::vector<double> makeBlock (int lane, int block)
{
    std::vector<double> samples ((size_t) blockSize);
    uint64_t state = 1234567u + (uint64_t) (lane * 7919 + block * 104729);

    for (auto& sample : samples)
    {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        sample = ((double) (state >> 11) * (1.0 / 9007199254740992.0) * 2.0 - 1.0) * (1.0 + lane);
    }

    return samples;
}

// Compares raw bytes, so NaNs with equal bits count as equal and 0 differs from -0, neither of
// which operator== on doubles would give.
bool sameBits (const std::vector<double>& a, const std::vector<double>& b)
{
    return a.size() == b.size() && std::memcmp (a.data(), b.data(), a.size() * sizeof (double)) == 0;
}

// One all-pass scenario: the channel count, stages per channel, whether stage values glide, and an
// optional NaN placed in block 1.
struct AllPassCase
{
    const char* name;
    int numChannels;
    size_t numStages;
    bool gliding;      // parameters ramp after the cutoff moves
    int badChannel;    // -1 for none
    int badSample;
};

void PrintTo (const AllPassCase& testCase, std::ostream* stream) { *stream << testCase.name; }

class AllPassSideBySide : public testing::TestWithParam<AllPassCase>
{
};

TEST_P (AllPassSideBySide, MatchesEachChannelAlone)
{
    const auto& param = GetParam();
    // together runs through the multi-channel call and alone through each channel's own call; both
    // get identical setup.
    std::vector<ChannelFilters> together ((size_t) param.numChannels), alone ((size_t) param.numChannels);

    for (auto* set : { &together, &alone })
        for (auto& channel : *set)
        {
            channel.prepare (sampleRate);
            channel.setNumAllPassStages (param.numStages);

            // reset (240) on each stage's five smoothed values makes the values ramp when the
            // cutoff changes in block 2.
            if (param.gliding)
                for (auto& stage : channel.allPassStages)
                    for (auto* ramp : { &stage.g, &stage.r, &stage.highMix, &stage.bandMix, &stage.lowMix })
                        ramp->reset (240);

            channel.setAllPassCutoff (800.0f);
        }

    for (int block = 0; block < 4; ++block)
    {
        // Both sets get the same cutoff change before block 2, so that block compares the two
        // paths while the values are changing.
        if (block == 2)
            for (auto* set : { &together, &alone })
                for (auto& channel : *set)
                    channel.setAllPassCutoff (5000.0f);

        std::vector<std::vector<double>> inputs;
        for (int channel = 0; channel < param.numChannels; ++channel)
            inputs.push_back (makeBlock (channel, block));

        // The NaN enters in block 1; blocks 2 and 3 then check that both paths carry the resulting
        // filter state on identically.
        if (block == 1 && param.badChannel >= 0)
            inputs[(size_t) param.badChannel][(size_t) param.badSample] = std::numeric_limits<double>::quiet_NaN();

        // The copy is for the side-by-side call, since the per-channel reference overwrites inputs
        // in place.
        auto sideBySide = inputs;
        std::vector<ChannelFilters*> channels;
        std::vector<double*> blocks;

        for (int channel = 0; channel < param.numChannels; ++channel)
        {
            channels.push_back (&together[(size_t) channel]);
            blocks.push_back (sideBySide[(size_t) channel].data());
            alone[(size_t) channel].processAllPass (inputs[(size_t) channel].data(), blockSize);
        }

        // One call for all channels, taking parallel arrays of filter pointers and block pointers.
        ChannelFilters::processAllPass (channels.data(), blocks.data(), param.numChannels, blockSize);

        for (int channel = 0; channel < param.numChannels; ++channel)
            EXPECT_TRUE (sameBits (sideBySide[(size_t) channel], inputs[(size_t) channel])) << "block " << block << " channel " << channel;
    }
}

INSTANTIATE_TEST_SUITE_P (Cases, AllPassSideBySide,
                          testing::Values (AllPassCase { "StereoSteady", 2, 8, false, -1, 0 },
                                           AllPassCase { "StereoGliding", 2, 3, true, -1, 0 },
                                           AllPassCase { "MonoGliding", 1, 2, true, -1, 0 },
                                           AllPassCase { "ThreeChannelsOneSection", 3, 1, false, -1, 0 },
                                           AllPassCase { "NaNInTheSecondPass", 2, 4, false, 1, 200 },
                                           AllPassCase { "NaNInTheFirstPass", 2, 8, false, 0, 5 }),
                          [] (const auto& info) { return std::string (info.param.name); });

// One cascade per lane with its own section count, and an optional infinity placed in block 1.
struct LaneCase
{
    const char* name;
    std::vector<size_t> numSections; // one entry per lane
    int badLane;                     // -1 for none
    int badSample;
};

void PrintTo (const LaneCase& testCase, std::ostream* stream) { *stream << testCase.name; }

class DirectFormSideBySide : public testing::TestWithParam<LaneCase>
{
};

TEST_P (DirectFormSideBySide, MatchesEachCascadeAlone)
{
    const auto& param = GetParam();
    const auto numLanes = (int) param.numSections.size();
    std::vector<exl::dsp::ButterFilter> together ((size_t) numLanes), alone ((size_t) numLanes);

    for (auto* set : { &together, &alone })
        for (int lane = 0; lane < numLanes; ++lane)
        {
            auto& filter = (*set)[(size_t) lane];
            filter.prepare (sampleRate);
            filter.setNumStages (param.numSections[(size_t) lane]);
            // Even lanes are low-pass and odd lanes high-pass, with cutoffs of 300 Hz times the
            // lane number counted from 1; lane 3 alone gets 0.3 as the second design argument, so
            // the lanes differ in coefficients as well as in state.
            filter.setFilterType (lane % 2 == 0 ? exl::dsp::CascadedIIRFilter::lowPass : exl::dsp::CascadedIIRFilter::highPass);
            filter.design (300.0 * (lane + 1), lane == 3 ? 0.3 : 1.0);
        }

    for (int block = 0; block < 3; ++block)
    {
        std::vector<std::vector<double>> inputs;
        for (int lane = 0; lane < numLanes; ++lane)
            inputs.push_back (makeBlock (lane, block));

        if (block == 1 && param.badLane >= 0)
            inputs[(size_t) param.badLane][(size_t) param.badSample] = std::numeric_limits<double>::infinity();

        auto sideBySide = inputs;
        std::vector<exl::dsp::CascadedIIRFilter*> filters;
        std::vector<double*> blocks;

        for (int lane = 0; lane < numLanes; ++lane)
        {
            filters.push_back (&together[(size_t) lane]);
            blocks.push_back (sideBySide[(size_t) lane].data());

            // The reference feeds each sample through processSample one at a time, narrowing it to
            // float and widening the result; the lane path must reproduce those exact bits.
            for (auto& sample : inputs[(size_t) lane])
                sample = (double) exl::dsp::DirectFormLanes::processSample (alone[(size_t) lane], (float) sample);
        }

        // All lanes go through one call, including lanes with different section counts.
        exl::dsp::DirectFormLanes::process (filters.data(), blocks.data(), numLanes, blockSize);

        for (int lane = 0; lane < numLanes; ++lane)
            EXPECT_TRUE (sameBits (sideBySide[(size_t) lane], inputs[(size_t) lane])) << "block " << block << " lane " << lane;
    }
}

// Lane counts run from 1 to 4 and section counts from 1 to 8; the infinity sits mid-block in one
// of four lanes, or at the last sample of a single lane.
INSTANTIATE_TEST_SUITE_P (Cases, DirectFormSideBySide,
                          testing::Values (LaneCase { "OneLaneOneSection", { 1 }, -1, 0 },
                                           LaneCase { "ThreeLanesThreeSections", { 3, 3, 3 }, -1, 0 },
                                           LaneCase { "FourLanesEightSections", { 8, 8, 8, 8 }, -1, 0 },
                                           LaneCase { "UnevenSectionCounts", { 2, 4 }, -1, 0 },
                                           LaneCase { "InfinityInTheThirdLane", { 2, 2, 2, 2 }, 2, 150 },
                                           LaneCase { "InfinityInTheOnlyLane", { 5 }, 0, 299 }),
                          [] (const auto& info) { return std::string (info.param.name); });
} // namespace
