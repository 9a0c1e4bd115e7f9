/*
 * Compares the waveshaper and bitcrush nodes against reference formulas written in this file, over
 * a sweep of inputs reaching well beyond [-1, 1]. The shaper cases cover every type at six drives
 * and four threshold settings. The quantiser cases cover both level tables at nine amounts,
 * including amounts either side of the first step of the bit-reduction table. A separate test
 * picks inputs where the soft-clip and sine approximations part from tanh and sin, which shows the
 * comparison can tell which curve the node follows. The references use the same float-computed
 * gain and one-minus-setting threshold that the node is checked against.
 */
#include "NodeTestFactory.h"
#include "engine/BitcrushNodeState.h"
#include "engine/WaveshaperNodeState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

/*  The shaping nodes over the whole range of their inputs and settings, against their curves
    written out here. The soft clip and the sine are rational approximations evaluated on the
    unreduced argument: far beyond their accurate span they leave tanh and sin behind, and the
    node must follow the approximation there too.
*/

namespace
{
using tollomar::BitcrushNode;
using tollomar::BitcrushNodeState;
using tollomar::WaveshaperNodeState;

constexpr double pi = 3.141592653589793;

/** Inputs from -span to span in small steps, with zero, the ends of [-1, 1] and the smallest magnitudes. */
std::vector<double> inputSweep (double span)
{
    std::vector<double> inputs { 0.0, -0.0, 1.0e-300, -1.0e-300, 1.0, -1.0 };
    constexpr int stepsEachSide = 400;
    // i takes 801 values, so the sweep reaches -span, 0 and span, each moved by the small offset.
    for (int i = -stepsEachSide; i <= stepsEachSide; ++i)
        inputs.push_back (span * (double) i / stepsEachSide + 1.0e-4); // off the grid of exact halves
    return inputs;
}

// Reference for the soft clip: odd powers up to d^7 over even powers up to d^6, so it grows
// without bound for large |d| instead of saturating.
double fastTanh (double d)
{
    const auto d2 = d * d;
    return d * (135135.0 + d2 * (17325.0 + d2 * (378.0 + d2))) / (135135.0 + d2 * (62370.0 + d2 * (3150.0 + 28.0 * d2)));
}

// Reference for the Sin type, evaluated in z = pi * d, so d = 0.5 gives about 1 and d = 1 about 0.
double fastSinOfPiTimes (double d)
{
    const auto z = pi * d;
    const auto z2 = z * z;
    return -z * (-11511339840.0 + z2 * (1640635920.0 + z2 * (-52785432.0 + z2 * 479249.0)))
           / (11511339840.0 + z2 * (277920720.0 + z2 * (3177720.0 + z2 * 18361.0)));
}

// Reference output for one sample: the drive gain is applied first, then the type's curve.
// HardClip clamps to plus or minus the threshold. Fold mirrors a magnitude above the threshold
// once about it, so with threshold 0.5 a driven value of 2 gives 1 - 2 = -1 and folds no further.
// An unknown type returns the input without the gain.
double shaped (int type, double gain, double threshold, double x)
{
    const auto d = gain * x;
    switch (type)
    {
        case WaveshaperNodeState::HardClip: return std::clamp (d, -threshold, threshold);
        case WaveshaperNodeState::SoftClip: return fastTanh (d);
        case WaveshaperNodeState::Fold:
        {
            const auto magnitude = std::abs (d);
            const auto reflected = magnitude <= threshold ? magnitude : 2.0 * threshold - magnitude;
            return d < 0.0 ? -reflected : reflected;
        }
        case WaveshaperNodeState::Sin: return fastSinOfPiTimes (d);
        default: return x;
    }
}

// Indexed directly by the type value to name cases; the order follows the node's choice texts.
const char* const shaperNames[] = { "HardClip", "SoftClip", "Fold", "Sin" };

struct ShaperRangeCase
{
    int type;
    float driveDb;
};

void PrintTo (const ShaperRangeCase& c, std::ostream* os) { *os << shaperNames[c.type] << " at " << c.driveDb << " dB"; }

class ShaperRange : public ::testing::TestWithParam<ShaperRangeCase>
{
};

TEST_P (ShaperRange, FollowsItsCurveOverEveryInputAndThreshold)
{
    const auto& c = GetParam();
    // Computed in float and only then widened, the same form the defaults test compares getGain
    // with, so the reference carries the gain's float rounding.
    const auto gain = (double) std::pow (10.0f, c.driveDb * 0.05f);

    for (const auto thresholdSetting : { 0.0f, 0.3f, 0.77f, 1.0f })
    {
        NodeTestFactory factory;
        // A fresh factory and node for each threshold, so no setting carries over from the
        // previous pass.
        WaveshaperNodeState shaper (factory, 0);
        factory.deliver ("ShaperType_0", (float) c.type);
        factory.deliver ("ShaperDrive_0", c.driveDb);
        factory.deliver ("ShaperThreshold_0", thresholdSetting);
        // The threshold is one minus the setting, with the difference taken in float: settings 0,
        // 0.3, 0.77 and 1 give about 1, 0.7, 0.23 and 0.
        const auto threshold = (double) (1.0f - thresholdSetting);

        auto samples = inputSweep (1.5);
        const auto inputs = samples;
        shaper.process (samples.data(), samples.size());

        for (size_t i = 0; i < inputs.size(); ++i)
        {
            const auto expected = shaped (c.type, gain, threshold, inputs[i]);
            // The tolerance becomes relative above magnitude 1, which the unbounded curves and the
            // single fold reach at high drive.
            ASSERT_NEAR (samples[i], expected, 1.0e-12 * std::max (1.0, std::abs (expected)))
                << "input " << inputs[i] << ", threshold setting " << thresholdSetting;
        }
    }
}

// Every type at every drive from 1 dB to 50 dB: 24 cases.
std::vector<ShaperRangeCase> shaperRangeCases()
{
    std::vector<ShaperRangeCase> cases;
    for (const auto type : { WaveshaperNodeState::HardClip, WaveshaperNodeState::SoftClip, WaveshaperNodeState::Fold,
                             WaveshaperNodeState::Sin })
        for (const auto driveDb : { 1.0f, 6.0f, 14.0f, 20.0f, 33.3f, 50.0f })
            cases.push_back ({ type, driveDb });
    return cases;
}

INSTANTIATE_TEST_SUITE_P (EveryTypeAndDrive, ShaperRange, ::testing::ValuesIn (shaperRangeCases()));

TEST (ShaperApproximations, LeaveTheExactCurvesWhereTheNodeMustFollowThem)
{
    // A full-scale sample at the top drive (50 dB, a gain of about 316): the soft clip grows like
    // d / 28 instead of saturating, and the sine grows like -26 pi d instead of staying within +-1.
    struct Case
    {
        int type;
        float driveDb;
        double input, exact;
    };

    // 10^2.5 computed in float, the gain the node gets at 50 dB.
    const auto topGain = (double) std::pow (10.0f, 2.5f);
    const Case cases[] = {
        { WaveshaperNodeState::SoftClip, 50.0f, 1.0, std::tanh (topGain) },
        { WaveshaperNodeState::SoftClip, 50.0f, -0.02, std::tanh (-0.02 * topGain) },       // |d| about 6.3
        { WaveshaperNodeState::SoftClip, 20.0f, 0.7, std::tanh (7.0) },
        { WaveshaperNodeState::Sin, 50.0f, 1.0, std::sin (pi * topGain) },
        { WaveshaperNodeState::Sin, 1.0f, 1.0, std::sin (pi * (double) std::pow (10.0f, 0.05f)) }, // the default drive
        { WaveshaperNodeState::Sin, 20.0f, -0.15, std::sin (-1.5 * pi) },
    };

    for (const auto& c : cases)
    {
        NodeTestFactory factory;
        WaveshaperNodeState shaper (factory, 1);
        factory.deliver ("ShaperType_1", (float) c.type);
        factory.deliver ("ShaperDrive_1", c.driveDb);

        auto sample = c.input;
        shaper.process (&sample, 1);
        const auto gain = (double) std::pow (10.0f, c.driveDb * 0.05f);
        const auto approximation = c.type == WaveshaperNodeState::SoftClip ? fastTanh (gain * c.input) : fastSinOfPiTimes (gain * c.input);

        // The first check proves the case can tell the curves apart, so a node using tanh or sin
        // would fail the second; the second then requires the approximation to a relative 1e-12.
        EXPECT_GT (std::abs (approximation - c.exact), 1.0e-5) << "the exact curve would pass here";
        EXPECT_NEAR (sample, approximation, 1.0e-12 * std::max (1.0, std::abs (approximation)))
            << shaperNames[c.type] << " at " << c.driveDb << " dB, input " << c.input;
    }
}

//==============================================================================
/** Level count and output of the two quantisers, as their amounts select them. */
double quantised (int type, double amount, double x)
{
    if (type == BitcrushNodeState::BitReduction)
    {
        // The level count is 2^(floor (amount * 11) + 2) - 1: amounts from 0 to just below 1/11
        // give 3 levels, and amount 1 gives 8191. Inputs map onto levels from 1 upward, std::round
        // sends halves away from zero, and level 1 comes back as -1.
        const auto levels = std::pow (2.0, std::floor (amount * 11.0) + 2.0) - 1.0;
        const auto steps = levels - 1.0;
        const auto level = std::round (((x + 1.0) * steps * 0.5) + 1.0);
        return ((level - 1.0) * 2.0 / steps) - 1.0;
    }

    // Odd level counts 2 * floor (amount * 49) + 3, from 3 at amount 0 to 101 at amount 1. For
    // inputs in [-1, 1] the output is an odd multiple of 1 / levels, so 0 is never produced: at 3
    // levels the outputs are -1, -1/3, 1/3 and 1.
    const auto levels = 2.0 * std::floor (amount * 49.0) + 3.0;
    return (2.0 * std::round ((x + 1.0) * levels * 0.5) / levels) - 1.0;
}

struct QuantiserRangeCase
{
    int type;
    float amount;
};

void PrintTo (const QuantiserRangeCase& c, std::ostream* os)
{
    *os << (c.type == BitcrushNodeState::BitReduction ? "BitReduction" : "LevelReduction") << " at amount " << c.amount;
}

class QuantiserRange : public ::testing::TestWithParam<QuantiserRangeCase>
{
};

TEST_P (QuantiserRange, QuantisesEveryInputWithItsTablesStep)
{
    const auto& c = GetParam();
    NodeTestFactory factory;
    BitcrushNodeState state (factory, 1);
    factory.deliver ("BitcrushType_1", (float) c.type);
    factory.deliver ("BitcrushAmount_1", c.amount);
    state.prepare (96000.0);
    BitcrushNode node (state);

    // Exact halves between levels as well: they round away from zero.
    auto samples = inputSweep (3.0);
    for (const auto tie : { -0.5, 0.5, 1.5, -1.5 })
        samples.push_back (tie);
    const auto inputs = samples;
    node.process (samples.data(), samples.size());

    for (size_t i = 0; i < inputs.size(); ++i)
        ASSERT_NEAR (samples[i], quantised (c.type, (double) c.amount, inputs[i]), 1.0e-12) << "input " << inputs[i];
}

std::vector<QuantiserRangeCase> quantiserRangeCases()
{
    std::vector<QuantiserRangeCase> cases;
    // 0.0909 and 0.0910 fall either side of amount * 11 = 1, where bit reduction goes from 3
    // levels to 7; the other amounts reach later regions of both tables, up to the top.
    for (const auto type : { BitcrushNodeState::BitReduction, BitcrushNodeState::LevelReduction })
        for (const auto amount : { 0.0f, 0.05f, 0.0909f, 0.0910f, 0.3f, 0.5f, 0.77f, 0.99f, 1.0f })
            cases.push_back ({ type, amount });
    return cases;
}

INSTANTIATE_TEST_SUITE_P (EveryTableRegion, QuantiserRange, ::testing::ValuesIn (quantiserRangeCases()));

} // namespace
