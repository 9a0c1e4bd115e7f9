/*
 * Checks the mixer, delay and ring-modulator node states as they are driven by values delivered
 * through NodeTestFactory. Each test builds a factory, constructs a state against it, delivers
 * parameter values by identifier and prepares the state. It then runs sample blocks through the
 * state, or through a MixerNode wrapping it, and compares the output with hand-worked values. The
 * tests pin down four things: which delivered values take effect at once and which glide, that
 * each channel's glide advances only when that channel is processed, how prepare resizes the
 * channel state, and the shape and precision of the ring modulator's carrier.
 */
#include "NodeTestFactory.h"
#include "engine/DelayNodeState.h"
#include "engine/MixerNodeState.h"
#include "engine/RingModulatorNodeState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using tollomar::DelayNodeState;
using tollomar::MixerNode;
using tollomar::MixerNodeState;
using tollomar::RingModulatorNodeState;

constexpr double rateHz = 1000.0; // 50 ms = 50 samples
constexpr uint32_t blockSize = 64;

// Holds start, start + 1, start + 2 and so on, so a delayed copy shows its lag directly. For
// example, ramp (3, 1.0) gives 1, 2, 3, and a half-sample lag under linear interpolation lands
// exactly between two neighbours.
std::vector<double> ramp (size_t length, double start = 0.0)
{
    std::vector<double> values (length);
    for (size_t i = 0; i < length; ++i)
        values[i] = start + (double) i;
    return values;
}

//==============================================================================
struct MixerCase
{
    // Delivered as DryWetMix_0 before prepare, so the table's expected value holds from the first
    // sample.
    float mix;
    double expected; // dry 1, wet 3
};

class MixerBlend : public ::testing::TestWithParam<MixerCase> {};

TEST_P (MixerBlend, BlendsDryAndWetLinearly)
{
    const auto& c = GetParam();
    NodeTestFactory factory;
    MixerNodeState state (factory, 0);
    factory.deliver ("DryWetMix_0", c.mix); // before prepare: applied without a ramp
    state.prepare ({ rateHz, blockSize, 2 });
    EXPECT_EQ (state.getMix(), c.mix) << "the state keeps the raw value";

    const std::vector<double> dry (blockSize, 1.0), wet (blockSize, 3.0);
    std::vector<double> out (blockSize, 0.0);
    MixerNode node (state, 1);
    node.process (dry.data(), dry.size(), wet.data(), wet.size(), out.data());
    for (auto v : out)
        ASSERT_DOUBLE_EQ (v, c.expected);
}

// The expected value is dry + mix * (wet - dry) = 1 + 2 * mix, so a mix of 0.25 gives 1.5. The
// cases 1.5 and -1 expect 3 and 1, which shows the blend limits the mix to 0..1 even though getMix
// keeps the raw value.
INSTANTIATE_TEST_SUITE_P (Table, MixerBlend,
                          ::testing::Values (MixerCase { 0.0f, 1.0 }, MixerCase { 1.0f, 3.0 }, MixerCase { 0.25f, 1.5 },
                                             MixerCase { 1.5f, 3.0 }, MixerCase { -1.0f, 1.0 }));

TEST (Mixer, GlidesToANewMixAndFollowsTheChannelCount)
{
    NodeTestFactory factory;
    MixerNodeState state (factory, 1);
    state.prepare ({ rateHz, blockSize, 2 });
    // Delivered after prepare, so the mix glides from 0 towards 1 instead of jumping.
    factory.deliver ("DryWetMix_1", 1.0f);

    std::vector<double> dry (blockSize, 0.0), out (blockSize);
    const std::vector<double> wet (blockSize, 1.0);
    MixerNode node (state, 0);
    node.process (dry.data(), blockSize, wet.data(), blockSize, out.data());
    // One step of a 50-sample ramp is 1/50 = 0.02, which falls inside the bounds of (0, 0.1).
    EXPECT_GT (out.front(), 0.0);
    EXPECT_LT (out.front(), 0.1);
    // The 64-sample block is longer than the 50-sample glide, so the last sample sits at the
    // target.
    EXPECT_DOUBLE_EQ (out.back(), 1.0) << "the 50-sample ramp is over";

    state.prepare ({ rateHz, blockSize, 1 });
    EXPECT_EQ (state.getNumChannels(), 1u);

    // The output may be the dry block itself.
    dry.assign (blockSize, 5.0);
    // The output buffer is the dry buffer itself. The first sample must still equal the wet value,
    // 1.0, rather than the dry 5.0, so the mix reached earlier survives the second prepare.
    MixerNode (state, 0).process (dry.data(), blockSize, wet.data(), blockSize, dry.data());
    EXPECT_DOUBLE_EQ (dry.front(), 1.0);
}

//==============================================================================
struct DelayRig
{
    // Prepares before delivering, so the length glides in from 0 rather than applying at once.
    explicit DelayRig (float lengthSamples)
    {
        state.prepare (rateHz, 1);
        factory.deliver ("DelayLength", lengthSamples);
    }

    // Takes the block by value, processes it in place on channel 0 and returns the processed copy.
    std::vector<double> run (std::vector<double> block)
    {
        state.process (0, block.data(), block.size());
        return block;
    }

    // Members are constructed in declaration order, so the factory exists before the state that is
    // built with it.
    NodeTestFactory factory;
    DelayNodeState state { factory };
};

struct DelayCase
{
    float length;
    double expectedLag; // samples, after the glide
};

class DelayLine : public ::testing::TestWithParam<DelayCase> {};

TEST_P (DelayLine, DelaysByTheLengthInSamplesWithLinearInterpolation)
{
    const auto& c = GetParam();
    DelayRig rig (c.length);
    const auto out = rig.run (ramp (700, 1.0));
    // Checking starts once the 50-sample glide is over and the lag has passed. For a lag of 2.5
    // this is from index 62, where out[62] = 1 + 62 - 2.5 = 60.5, halfway between the inputs at
    // indices 59 and 60. The 700-sample ramp leaves room after the 500-sample case.
    for (size_t i = 60 + (size_t) c.expectedLag; i < out.size(); ++i)
        ASSERT_NEAR (out[i], 1.0 + (double) i - c.expectedLag, 1.0e-9) << i;
}

INSTANTIATE_TEST_SUITE_P (Table, DelayLine,
                          ::testing::Values (DelayCase { 0.0f, 0.0 }, DelayCase { 2.5f, 2.5 }, DelayCase { 17.0f, 17.0 },
                                             DelayCase { 500.0f, 500.0 }));

TEST (Delay, LengthGlidesInAfterPrepareAndBuffersHoldASecond)
{
    NodeTestFactory factory;
    DelayNodeState state (factory);
    EXPECT_EQ (state.getLength(), 0.0);
    // This is delivered before prepare, but unlike the mixer the length still starts from 0 after
    // prepare.
    factory.deliver ("DelayLength", 100.0f);
    state.prepare (rateHz, 2);
    EXPECT_EQ (state.getChannel (1).getCurrentLength(), 0.0);

    std::vector<double> block (25, 0.0);
    state.process (1, block.data(), block.size());
    // Halfway through the 50-sample glide to 100, the current length is 100 * 25 / 50 = 50.
    EXPECT_NEAR (state.getChannel (1).getCurrentLength(), 50.0, 1.0e-9);
    EXPECT_EQ (state.getChannel (0).getCurrentLength(), 0.0) << "channels advance only when processed";

    state.prepare (88200.0, 1);
    EXPECT_EQ (state.getNumChannels(), 1u);
    // One second at 88200 Hz is 88200 samples, and 131072 = 2^17 is the smallest power of two at
    // least that large.
    EXPECT_EQ (state.getChannel (0).getBufferSize(), 131072u);
}

//==============================================================================
TEST (RingModulator, MultipliesByTheParabolicCarrierTimesDepth)
{
    NodeTestFactory factory;
    RingModulatorNodeState state (factory);
    EXPECT_EQ (state.getFrequency(), 1.0f);
    EXPECT_EQ (state.getDepth(), 1.0);
    // With a depth of 1 and an input of 2, each output is twice the carrier. The carrier is 0 at
    // the start of its period, +1 at a quarter, 0 at half and -1 at three quarters.
    state.prepare (rateHz, 1); // 1 Hz: one period every 1000 samples

    std::vector<double> block (1000, 2.0);
    state.process (0, block.data(), block.size());
    EXPECT_NEAR (block[0], 0.0, 1.0e-6);
    EXPECT_NEAR (block[250], 2.0, 1.0e-6);
    EXPECT_NEAR (block[500], 0.0, 1.0e-2);
    EXPECT_NEAR (block[750], -2.0, 1.0e-6);
    // Dividing by the input of 2 recovers carrier * depth. Its surviving a round trip through
    // float shows the carrier is computed in single precision.
    for (size_t i = 0; i < block.size(); ++i)
        ASSERT_EQ (block[i] / 2.0, (double) (float) (block[i] / 2.0)) << "carrier rounded to single precision";
}

TEST (RingModulator, DepthGlidesOverFiftyMillisecondsAndFrequencyAppliesAtOnce)
{
    NodeTestFactory factory;
    RingModulatorNodeState state (factory);
    state.prepare (rateHz, 2);
    // Both values are delivered after prepare. The depth glides from 1 to 0 while the frequency
    // applies at once.
    factory.deliver ("RingModDepth", 0.0f);
    factory.deliver ("RingModFrequency", 250.0f); // quarter period = 1 sample

    std::vector<double> block (60, 1.0);
    state.process (1, block.data(), block.size());
    EXPECT_NEAR (state.getChannel (1).getCurrentDepth(), 0.0, 1.0e-12);
    // At 250 Hz the period is 4 samples, so sample 1 is the carrier's peak. The expected 1 - 2/50
    // = 0.96 means the depth has taken two 1/50 steps by then.
    EXPECT_NEAR (std::abs (block[1]), 1.0 - 2.0 / 50.0, 1.0e-6) << "carrier peak times the gliding depth";
    // From sample 50 the depth glide has reached 0, so the output is exactly silent.
    for (size_t i = 50; i < block.size(); ++i)
        EXPECT_EQ (block[i], 0.0);
    EXPECT_EQ (state.getChannel (0).getCurrentDepth(), 1.0) << "channels advance only when processed";
}

} // namespace
