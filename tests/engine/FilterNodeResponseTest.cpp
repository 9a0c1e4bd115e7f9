#include "NodeTestFactory.h"
#include "engine/FilterNodeState.h"
#include "exl/dsp/FilterResponse.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

/*  The engine's filter node across its resonance range, for each of its four filter types: the
    response of what it designs, and what it does to the samples it processes.
*/

namespace
{
using tollomar::FilterNodeState;
using namespace filter_response;

constexpr double nodeRateHz = 96000.0;
constexpr uint32_t numChannels = 2;
constexpr size_t numSections = 2; // a 4th-order filter

enum FilterType { lowPass, highPass, bandPass, bandStop };

const char* const typeNames[] = { "LowPass", "HighPass", "BandPass", "BandStop" };

/** 20 Hz to 20 kHz on the square root of the position, in single precision. */
double cutoffAtPosition (float position)
{
    return (double) (20.0f + std::pow (19980.0f, std::sqrt (position)));
}

/** The design argument a resonance setting gives: 0.001 .. 1, in single precision. */
double qOfResonance (float resonance)
{
    return (double) (resonance * 0.999f + 0.001f);
}

/** The response the node's settings call for at frequencyHz. */
double expectedMagnitude (int type, double cutoffHz, double q, double frequencyHz)
{
    if (type == bandPass || type == bandStop)
        return bandMagnitude (type == bandPass, numSections, cutoffHz, q, frequencyHz, nodeRateHz);

    auto magnitude = 1.0;
    for (size_t i = 0; i < numSections; ++i)
        magnitude *= secondOrderMagnitude (type == highPass, butterworthSectionDamping (i, numSections) / qDivisor (q, i),
                                           cutoffHz, frequencyHz, nodeRateHz);
    return magnitude;
}

struct NodeRig
{
    NodeRig (int type, float cutoffPosition, float resonance)
    {
        factory.deliver ("FilterType", (float) type);
        factory.deliver ("FilterCutoff", cutoffPosition);
        factory.deliver ("FilterResonance", resonance);
        filter.prepare ({ nodeRateHz, 4096, numChannels });
    }

    NodeTestFactory factory;
    FilterNodeState filter { factory };
};

struct ResonanceCase
{
    int type;
    float resonance;
};

void PrintTo (const ResonanceCase& c, std::ostream* os) { *os << typeNames[c.type] << " at resonance " << c.resonance; }

class FilterNodeResonance : public ::testing::TestWithParam<ResonanceCase>
{
};

TEST_P (FilterNodeResonance, DesignsItsTypeWithTheResonanceAsItsQOrWidth)
{
    const auto& c = GetParam();
    constexpr float cutoffPosition = 0.65f;
    NodeRig rig (c.type, cutoffPosition, c.resonance);

    double sample = 0.0;
    double* const firstChannelOnly[] = { &sample };
    rig.filter.process (firstChannelOnly, 1, 1); // the first processed sample designs every channel

    const auto cutoffHz = cutoffAtPosition (cutoffPosition);
    const auto q = qOfResonance (c.resonance);

    std::vector<double> frequencies;
    for (const auto ratio : { 0.05, 0.25, 0.5, 0.8, 0.95, 1.0, 1.05, 1.25, 2.0, 4.0, 8.0 })
        frequencies.push_back (cutoffHz * ratio);
    for (const auto offset : { -1.0, -0.5, -0.1, 0.1, 0.5, 1.0 }) // within and at a band's edges
        frequencies.push_back (cutoffHz + offset * 1000.0 * q);

    for (size_t channel = 0; channel < numChannels; ++channel)
    {
        const auto& design = rig.filter.getFilter (channel).filter;
        ASSERT_EQ (design.getNumStages(), numSections);

        for (const auto frequencyHz : frequencies)
        {
            const auto expected = expectedMagnitude (c.type, cutoffHz, q, frequencyHz);
            EXPECT_NEAR (cascadeMagnitude (design, frequencyHz), expected, 1.0e-6 + 1.0e-5 * expected)
                << "channel " << channel << ", " << frequencyHz << " Hz";
        }
    }
}

std::vector<ResonanceCase> resonanceCases()
{
    std::vector<ResonanceCase> cases;
    for (const auto type : { lowPass, highPass, bandPass, bandStop })
        for (const auto resonance : { 0.0f, 0.1f, 0.3f, 0.5f, 0.8f, 1.0f })
            cases.push_back ({ type, resonance });
    return cases;
}

INSTANTIATE_TEST_SUITE_P (EveryTypeAcrossTheRange, FilterNodeResonance, ::testing::ValuesIn (resonanceCases()));

//==============================================================================
/** Steady-state gain of a sine at frequencyHz through each channel of the node, all channels
    processed at once as the engine does, each with a level and phase of its own so that a channel
    run with another's memory shows. The frequencies are whole multiples of 2 Hz, so the half
    second measured holds whole periods. */
double inputLevel (size_t channel) { return 1.0 / (double) (channel + 1); }

std::vector<double> processedGains (FilterNodeState& filter, double frequencyHz)
{
    constexpr size_t settle = 24000, measured = 48000;
    std::vector<std::vector<double>> blocks (numChannels, std::vector<double> (settle + measured));
    std::vector<double*> channels;
    for (size_t channel = 0; channel < numChannels; ++channel)
    {
        auto& block = blocks[channel];
        for (size_t i = 0; i < block.size(); ++i)
            block[i] = inputLevel (channel) * std::sin (2.0 * pi * frequencyHz * (double) i / nodeRateHz + (double) channel);
        channels.push_back (block.data());
    }

    // In blocks of an engine's size, so that each channel's memory must carry over between calls.
    constexpr size_t engineBlock = 512;
    for (size_t offset = 0; offset < settle + measured; offset += engineBlock)
    {
        std::vector<double*> block;
        for (auto* channel : channels)
            block.push_back (channel + offset);
        filter.process (block.data(), numChannels, std::min (engineBlock, settle + measured - offset));
    }

    std::vector<double> gains;
    for (size_t channel = 0; channel < numChannels; ++channel)
    {
        double energy = 0.0;
        for (size_t i = settle; i < blocks[channel].size(); ++i)
            energy += blocks[channel][i] * blocks[channel][i];
        gains.push_back (std::sqrt (2.0 * energy / (double) measured) / inputLevel (channel));
    }
    return gains;
}

TEST (FilterNode, ProcessesEachTypeWithTheResponseItsResonanceGives)
{
    constexpr float cutoffPosition = 0.5f;
    const auto cutoffHz = cutoffAtPosition (cutoffPosition);

    for (const auto type : { lowPass, highPass, bandPass, bandStop })
    {
        for (const auto resonance : { 0.5f, 1.0f })
        {
            NodeRig rig (type, cutoffPosition, resonance);
            const auto q = qOfResonance (resonance);

            for (const auto ratio : { 0.25, 0.7, 1.0, 1.4, 4.0 })
            {
                const auto frequencyHz = 2.0 * std::round (cutoffHz * ratio / 2.0);
                const auto expected = expectedMagnitude (type, cutoffHz, q, frequencyHz);

                const auto gains = processedGains (rig.filter, frequencyHz);
                for (size_t channel = 0; channel < numChannels; ++channel)
                    EXPECT_NEAR (gains[channel], expected, 1.0e-3)
                        << typeNames[type] << ", resonance " << resonance << ", " << frequencyHz << " Hz, channel " << channel;
            }
        }
    }
}

} // namespace
