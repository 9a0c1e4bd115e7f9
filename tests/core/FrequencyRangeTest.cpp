/*
 * Checks the shared frequencyRange, which maps a 0..1 position onto 20 Hz to 20 kHz. The tests
 * cover known points, the exact ends, the step just above zero and values outside the range. They
 * also check the factory that builds the same kind of range for other bounds.
 */
#include "core/FrequencyRange.h"
#include "core/exl/ParameterRanges.h"

#include "support/JucePrinters.h"

#include <gtest/gtest.h>

#include <cmath>

// One known point on the curve, with a tolerance in hertz that depends on how precisely its
// position is given.
struct FrequencyPoint
{
    float position;
    float frequencyHz;
    float toleranceHz;
};

class FrequencyRangePoints : public ::testing::TestWithParam<FrequencyPoint>
{
};

TEST_P (FrequencyRangePoints, PositionMapsToFrequencyOnTheSquareRootLaw)
{
    const auto& point = GetParam();
    // Each point is also converted back, so the mapping must invert to within 1e-4 of the
    // position.
    EXPECT_NEAR (frequencyRange.convertFrom0to1 (point.position), point.frequencyHz, point.toleranceHz);
    EXPECT_NEAR (frequencyRange.convertTo0to1 (point.frequencyHz), point.position, 1e-4f);
}

// Under the law used by the factory test, frequency is start plus the span raised to the square
// root of the position. For 0.5 that gives 20 + 19980^0.7071 ≈ 20 + 1098.96 = 1118.96 Hz.
INSTANTIATE_TEST_SUITE_P (KnownValues,
                          FrequencyRangePoints,
                          ::testing::Values (FrequencyPoint { 0.25f, 161.35f, 0.01f },
                                             FrequencyPoint { 0.35f, 370.16f, 0.01f },
                                             FrequencyPoint { 0.5f, 1118.96f, 0.01f },
                                             FrequencyPoint { 0.65f, 2952.59f, 0.01f },
                                             FrequencyPoint { 0.75f, 5321.82f, 0.01f },
                                             FrequencyPoint { 0.1958f, 100.0f, 0.05f },
                                             FrequencyPoint { 0.4838f, 1000.0f, 0.3f }));

TEST (FrequencyRange, EndsAreExact)
{
    EXPECT_EQ (frequencyRange.convertFrom0to1 (0.0f), 20.0f);
    EXPECT_EQ (frequencyRange.convertTo0to1 (20.0f), 0.0f);
    EXPECT_EQ (frequencyRange.convertFrom0to1 (1.0f), 20000.0f);
    EXPECT_EQ (frequencyRange.convertTo0to1 (20000.0f), 1.0f);
    EXPECT_EQ (frequencyRange.start, 20.0f);
    EXPECT_EQ (frequencyRange.end, 20000.0f);
    EXPECT_EQ (frequencyRange.interval, 0.0f);
}

// Just above zero, 19980^√0.000001 = 19980^0.001 ≈ 1.01, giving about 21.01 Hz. Position 0 itself
// is exactly 20 Hz.
TEST (FrequencyRange, JumpsFromTwentyToTwentyOneHertzRightAfterZero)
{
    EXPECT_NEAR (frequencyRange.convertFrom0to1 (0.000001f), 21.01f, 0.01f);
    EXPECT_EQ (frequencyRange.convertTo0to1 (21.0f), 0.0f);
    // Both 20.5 Hz and 22 Hz map to about 0.0049, while 21 Hz maps to 0.
    EXPECT_NEAR (frequencyRange.convertTo0to1 (20.5f), 0.0049f, 0.0002f);
    EXPECT_NEAR (frequencyRange.convertTo0to1 (22.0f), 0.0049f, 0.0002f);
}

TEST (FrequencyRange, OutOfRangeFrequenciesAreLimitedByTheFramework)
{
    // Inputs beyond either end are limited, so they never produce results outside 0..1 or 20
    // Hz..20 kHz.
    EXPECT_EQ (frequencyRange.convertTo0to1 (25000.0f), 1.0f);
    EXPECT_EQ (frequencyRange.convertFrom0to1 (1.5f), 20000.0f);
    EXPECT_EQ (frequencyRange.snapToLegalValue (5.0f), 20.0f);
}

TEST (FrequencyRange, TheFactoryServesOtherBounds)
{
    // For 50 Hz to 5 kHz the span is 4950, so position 0.5 maps to 50 + 4950^√0.5.
    const auto range = exl::ParameterRanges<float>::CreateFrequencyRange (50.0f, 5000.0f);
    EXPECT_EQ (range.convertFrom0to1 (0.0f), 50.0f);
    EXPECT_NEAR (range.convertFrom0to1 (1.0f), 5000.0f, 0.01f);
    EXPECT_NEAR (range.convertFrom0to1 (0.5f), 50.0f + std::pow (4950.0f, std::sqrt (0.5f)), 0.01f);
}
