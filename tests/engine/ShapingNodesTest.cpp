/*
 * Checks the waveshaper and bitcrush nodes on hand-picked inputs with known outputs, and checks
 * how their parameters are declared and read. Settings reach each node as named values delivered
 * through NodeTestFactory, and the ids carry the node's index as a suffix. The bitcrush cases
 * build a CrusherRig, which delivers type and amount, prepares the state at 96 kHz and runs blocks
 * through a BitcrushNode. The hold tests then follow the held and gliding outputs sample by
 * sample, including across block boundaries and after an amount change.
 */
#include "NodeTestFactory.h"
#include "engine/BitcrushNodeState.h"
#include "engine/WaveshaperNodeState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using tollomar::BitcrushNode;
using tollomar::BitcrushNodeState;
using tollomar::WaveshaperNodeState;

struct ShaperCase
{
    int type;
    float driveDb, thresholdSetting;
    double input, expected;
};

class WaveshaperTransfer : public ::testing::TestWithParam<ShaperCase> {};

// With a gain of 10 and setting 0.5 the threshold is 0.5. Hard clip turns 0.03 into 0.3 and clamps
// 0.07, driven to 0.7, down to 0.5. Fold reflects 0.7 to 1 - 0.7 = 0.3. Setting 1 leaves a
// threshold of 0, so fold sends 0.5 to -0.5. Type 7 matches no curve and passes 0.123 through
// unchanged.
TEST_P (WaveshaperTransfer, ShapesKnownInputs)
{
    const auto& c = GetParam();
    NodeTestFactory factory;
    WaveshaperNodeState shaper (factory, 1);
    factory.deliver ("ShaperType_1", (float) c.type);
    factory.deliver ("ShaperDrive_1", c.driveDb);
    factory.deliver ("ShaperThreshold_1", c.thresholdSetting);

    double sample = c.input;
    shaper.process (&sample, 1);
    EXPECT_NEAR (sample, c.expected, 1.0e-12) << "type " << c.type << " input " << c.input;
}

// A drive of 20 dB is a gain of exactly 10.
INSTANTIATE_TEST_SUITE_P (
    Table, WaveshaperTransfer,
    ::testing::Values (ShaperCase { WaveshaperNodeState::HardClip, 20.0f, 0.5f, 0.03, 0.3 },
                       ShaperCase { WaveshaperNodeState::HardClip, 20.0f, 0.5f, 0.07, 0.5 },
                       ShaperCase { WaveshaperNodeState::HardClip, 20.0f, 0.5f, -0.07, -0.5 },
                       ShaperCase { WaveshaperNodeState::HardClip, 20.0f, 1.0f, 0.07, 0.0 },
                       ShaperCase { WaveshaperNodeState::HardClip, 20.0f, 0.0f, 0.3, 1.0 },
                       ShaperCase { WaveshaperNodeState::Fold, 20.0f, 0.5f, 0.03, 0.3 },
                       ShaperCase { WaveshaperNodeState::Fold, 20.0f, 0.5f, 0.07, 0.3 },
                       ShaperCase { WaveshaperNodeState::Fold, 20.0f, 0.5f, -0.07, -0.3 },
                       ShaperCase { WaveshaperNodeState::Fold, 20.0f, 0.5f, 0.2, -1.0 }, // one reflection only
                       ShaperCase { WaveshaperNodeState::Fold, 20.0f, 1.0f, 0.05, -0.5 },
                       ShaperCase { WaveshaperNodeState::SoftClip, 20.0f, 0.5f, 0.05, 0.46211715726000985 },
                       ShaperCase { WaveshaperNodeState::SoftClip, 20.0f, 0.0f, -0.05, -0.46211715726000985 },
                       ShaperCase { WaveshaperNodeState::Sin, 20.0f, 0.5f, 0.05, 0.9999999995343316 },
                       ShaperCase { 7, 20.0f, 0.5f, 0.123, 0.123 }));

// Each node declares one choice parameter and two modulated ones, all with the index suffix.
// Before any delivery the type is HardClip, the gain is that of 1 dB (10^0.05 in float) and the
// threshold is 0.5.
TEST (Waveshaper, DeclaresItsParametersAndHoldsTheirDefaults)
{
    NodeTestFactory factory;
    WaveshaperNodeState shaper (factory, 0);
    EXPECT_EQ (factory.choiceIds, std::vector<juce::String> { "ShaperType_0" });
    EXPECT_EQ (factory.modulatedIds, (std::vector<juce::String> { "ShaperDrive_0", "ShaperThreshold_0" }));
    EXPECT_EQ (factory.choiceTexts["ShaperType_0"].joinIntoString (","), "HardClip,SoftClip,Fold,Sin");
    EXPECT_EQ (shaper.getType(), WaveshaperNodeState::HardClip);
    EXPECT_EQ (shaper.getGain(), (double) std::pow (10.0f, 0.05f));
    EXPECT_EQ (shaper.getThreshold(), 0.5);

    // 2.5 rounds to 3, the Sin type; the NaN delivered next leaves the type where it was.
    factory.deliver ("ShaperType_0", 2.5f);
    EXPECT_EQ (shaper.getType(), WaveshaperNodeState::Sin) << "halves round away from zero";
    factory.deliver ("ShaperType_0", NAN);
    EXPECT_EQ (shaper.getType(), WaveshaperNodeState::Sin);
    // At -100 dB the gain is exactly 0, not the 1e-5 the dB formula alone would give.
    factory.deliver ("ShaperDrive_0", -100.0f);
    EXPECT_EQ (shaper.getGain(), 0.0);
}

//==============================================================================
constexpr double nodeRateHz = 96000.0;

// Members are built in declaration order: the factory, then the state registered with it, then the
// node built on the state. The constructor body delivers the settings and calls prepare only after
// all three exist.
struct CrusherRig
{
    CrusherRig (int type, float amount)
    {
        factory.deliver ("BitcrushType_0", (float) type);
        factory.deliver ("BitcrushAmount_0", amount);
        state.prepare (nodeRateHz);
    }

    // Takes the block by value, processes that copy in place and returns it, so callers can pass
    // temporaries.
    std::vector<double> run (std::vector<double> block)
    {
        node.process (block.data(), block.size());
        return block;
    }

    NodeTestFactory factory;
    BitcrushNodeState state { factory, 0 };
    BitcrushNode node { state };
};

struct QuantiserCase
{
    int type;
    float amount;
    double input, expected;
};

class BitcrushQuantiser : public ::testing::TestWithParam<QuantiserCase> {};

TEST_P (BitcrushQuantiser, QuantisesKnownInputs)
{
    const auto& c = GetParam();
    CrusherRig rig (c.type, c.amount);
    EXPECT_NEAR (rig.run ({ c.input })[0], c.expected, 1.0e-12) << "amount " << c.amount << " input " << c.input;
}

INSTANTIATE_TEST_SUITE_P (
    Table, BitcrushQuantiser,
    ::testing::Values (QuantiserCase { BitcrushNodeState::BitReduction, 1.0f, 0.25, 5119.0 * 2.0 / 8190.0 - 1.0 },
                       QuantiserCase { BitcrushNodeState::BitReduction, 1.0f, -1.0, -1.0 },
                       QuantiserCase { BitcrushNodeState::BitReduction, 1.0f, 1.0, 1.0 },
                       QuantiserCase { BitcrushNodeState::BitReduction, 0.09f, 0.4, 0.0 },
                       QuantiserCase { BitcrushNodeState::BitReduction, 0.09f, 0.6, 1.0 },
                       QuantiserCase { BitcrushNodeState::BitReduction, 0.09f, -0.6, -1.0 },
                       QuantiserCase { BitcrushNodeState::BitReduction, 0.09f, 3.1, 3.0 }, // same step beyond +-1
                       QuantiserCase { BitcrushNodeState::BitReduction, 1.0f, 1.0e12, (2147483647.0 - 1.0) * 2.0 / 8190.0 - 1.0 },
                       QuantiserCase { BitcrushNodeState::LevelReduction, 0.0f, 0.1, 1.0 / 3.0 },
                       QuantiserCase { BitcrushNodeState::LevelReduction, 0.0f, -0.2, -1.0 / 3.0 },
                       QuantiserCase { BitcrushNodeState::LevelReduction, 0.0f, -1.0, -1.0 },
                       QuantiserCase { BitcrushNodeState::LevelReduction, 0.0f, 1.0, 1.0 },
                       QuantiserCase { BitcrushNodeState::LevelReduction, 1.0f, 0.0, 2.0 * 51.0 / 101.0 - 1.0 },
                       QuantiserCase { 9, 0.5f, 0.123, 0.123 }));

TEST (Bitcrush, HoldLengthRunsFromATenthOfAMillisecondToTenThroughOne)
{
    CrusherRig rig (BitcrushNodeState::SampleAndHold, 0.5f);
    // At 96 kHz the hold runs from 9.6 samples (0.1 ms) to 960 (10 ms). The skew of about 0.289
    // puts 96 samples (1 ms) at amount 0.5: 9.6 + 950.4 * 0.5^(1 / 0.28906) is about 96.
    EXPECT_NEAR (rig.state.getHoldLength(), 96.0, 1.0e-9);
    EXPECT_NEAR (rig.state.getHoldRange().convertFrom0to1 (0.0), 9.6, 1.0e-9);
    EXPECT_NEAR (rig.state.getHoldRange().convertFrom0to1 (1.0), 960.0, 1.0e-9);
    EXPECT_NEAR (rig.state.getHoldRange().skew, 0.28906, 1.0e-5);
}

TEST (Bitcrush, SampleAndHoldHoldsAcrossBlockBoundaries)
{
    CrusherRig rig (BitcrushNodeState::SampleAndHold, 0.5f); // 96 samples
    std::vector<double> ramp (300);
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = (double) i;

    // 150 is not a multiple of 96, so the hold that starts at sample 96 runs on into the second
    // block; each output i must equal ramp[i / 96 * 96].
    auto first = rig.run ({ ramp.begin(), ramp.begin() + 150 });
    auto second = rig.run ({ ramp.begin() + 150, ramp.end() });
    first.insert (first.end(), second.begin(), second.end());
    for (size_t i = 0; i < first.size(); ++i)
        ASSERT_EQ (first[i], (double) (i / 96 * 96)) << i;
}

TEST (Bitcrush, SampleRateReductionGlidesOneHoldPeriodBehindTheStaircase)
{
    CrusherRig rig (BitcrushNodeState::SampleRateReduction, 0.5f);
    // A constant 1 right after prepare gives a straight ramp: output k is (k + 1) / 96, so output
    // 95, the last of the first hold period, is exactly 1.
    const auto out = rig.run (std::vector<double> (96, 1.0));
    for (size_t k = 0; k < out.size(); ++k)
        ASSERT_NEAR (out[k], (double) (k + 1) / 96.0, 1.0e-12) << k;
}

TEST (Bitcrush, SampleRateReductionAtAmountZeroRightAfterPrepareIsThePlainStaircase)
{
    CrusherRig rig (BitcrushNodeState::SampleRateReduction, 0.0f); // hold 9.6 -> 9 samples
    std::vector<double> ramp (40);
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = (double) i;
    // Unlike the 0.5 case, no glide shows here: outputs 0 to 8 are 0, outputs 9 to 17 are 9, and
    // so on.
    const auto out = rig.run (ramp);
    for (size_t i = 0; i < out.size(); ++i)
        ASSERT_EQ (out[i], (double) (i / 9 * 9)) << i;
}

TEST (Bitcrush, ShorterHoldAfterAnAmountChangeEndsTheCurrentHold)
{
    CrusherRig rig (BitcrushNodeState::SampleAndHold, 1.0f); // 960 samples
    // Leaves the hold counter at 500, inside a hold of 960 samples.
    rig.run (std::vector<double> (500, 1.0));
    rig.factory.deliver ("BitcrushAmount_0", 0.0f); // 9 samples
    const auto out = rig.run (std::vector<double> (20, 2.0));
    EXPECT_EQ (out.front(), 2.0) << "the counter is past the new length, so a new hold starts";
}

} // namespace
