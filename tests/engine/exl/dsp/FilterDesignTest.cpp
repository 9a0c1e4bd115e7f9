#include "FilterResponse.h"
#include "engine/exl/dsp/ButterFilter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace
{
using exl::dsp::ButterFilter;
using exl::dsp::CascadedIIRFilter;
using namespace filter_response;

ButterFilter designed (int type, size_t numStages, double sampleRate, double frequencyHz, double secondArgument)
{
    ButterFilter filter;
    filter.setNumStages (numStages);
    filter.prepare (sampleRate);
    filter.setFilterType (type);
    filter.design (frequencyHz, secondArgument);
    return filter;
}

//==============================================================================
/*  Low- and high-pass designs with any q: section i is the bilinear transform, pre-warped at the
    cutoff, of a second-order analogue section whose Butterworth damping is divided by q^2 for
    the first section, q^(1/2) for the second, q^(2/27) for the third and q^(1/128) for the fourth.
*/
struct QCase
{
    int type;
    size_t numStages;
    double cutoffHz, sampleRate, q;
};

void PrintTo (const QCase& c, std::ostream* os)
{
    *os << (c.type == CascadedIIRFilter::highPass ? "high-pass" : "low-pass") << ", " << c.numStages << " sections, "
        << c.cutoffHz << " Hz at " << c.sampleRate << " Hz, q " << c.q;
}

class ButterworthWithQ : public ::testing::TestWithParam<QCase>
{
};

TEST_P (ButterworthWithQ, EverySectionHasItsDampingDividedByItsPowerOfQ)
{
    const auto& c = GetParam();
    const auto filter = designed (c.type, c.numStages, c.sampleRate, c.cutoffHz, c.q);
    const auto k = std::tan (pi * c.cutoffHz / c.sampleRate);

    ASSERT_EQ (filter.getStages().size(), c.numStages);

    for (size_t i = 0; i < c.numStages; ++i)
    {
        SCOPED_TRACE ("section " + std::to_string (i));
        const auto& stage = filter.getStages()[i];
        const auto [b0, b1, b2] = stage.b;
        const auto a1 = stage.a[1], a2 = stage.a[2];
        const auto expectedDamping = butterworthSectionDamping (i, c.numStages) / qDivisor (c.q, i);

        // The denominator 1 + 2 zeta k + k^2, 2k^2 - 2, 1 - 2 zeta k + k^2 (over its first term)
        // gives back the analogue section's damping zeta and the warped cutoff k.
        const auto atDc = 1.0 + a1 + a2, atNyquist = 1.0 - a1 + a2;
        EXPECT_NEAR ((1.0 - a2) / std::sqrt (atDc * atNyquist), expectedDamping, 1.0e-9 * expectedDamping);
        EXPECT_NEAR (std::sqrt (atDc / atNyquist), k, 1.0e-9 * k);
        EXPECT_NEAR (stage.r.getTargetValue(), expectedDamping, 1.0e-9 * expectedDamping);
        EXPECT_NEAR (stage.g.getTargetValue(), k, 1.0e-9 * k);

        // Numerator (1, 2, 1) at unity gain at 0 Hz, or (1, -2, 1) at unity gain at half the rate.
        if (c.type == CascadedIIRFilter::lowPass)
        {
            EXPECT_NEAR (b1, 2.0 * b0, 1.0e-15);
            EXPECT_NEAR (b2, b0, 1.0e-15);
            EXPECT_NEAR ((b0 + b1 + b2) / atDc, 1.0, 1.0e-8);
        }
        else
        {
            EXPECT_NEAR (b1, -2.0 * b0, 1.0e-15);
            EXPECT_NEAR (b2, b0, 1.0e-15);
            EXPECT_NEAR ((b0 - b1 + b2) / atNyquist, 1.0, 1.0e-8);
        }
    }

    const auto highPass = c.type == CascadedIIRFilter::highPass;
    for (const auto ratio : { 0.02, 0.125, 0.5, 0.8, 1.0, 1.25, 2.0, 8.0, 50.0 })
    {
        const auto frequencyHz = c.cutoffHz * ratio;
        if (frequencyHz >= 0.49 * c.sampleRate)
            continue;

        auto expected = 1.0;
        for (size_t i = 0; i < c.numStages; ++i)
            expected *= secondOrderMagnitude (highPass, butterworthSectionDamping (i, c.numStages) / qDivisor (c.q, i),
                                              c.cutoffHz, frequencyHz, c.sampleRate);

        EXPECT_NEAR (cascadeMagnitude (filter, frequencyHz), expected, 1.0e-9 + 1.0e-7 * expected) << frequencyHz << " Hz";
    }
}

std::vector<QCase> qCases()
{
    std::vector<QCase> cases;
    for (const auto type : { CascadedIIRFilter::lowPass, CascadedIIRFilter::highPass })
    {
        // The filter node's resonance range (0.001 .. 1) and beyond it on both sides.
        for (const auto q : { 0.001, 0.05, 0.3, 0.5005, 0.9, 1.7 })
            cases.push_back ({ type, 2, 2952.59, 96000.0, q });

        for (const auto q : { 0.2, 0.6, 3.0 })
        {
            cases.push_back ({ type, 1, 440.0, 44100.0, q });
            cases.push_back ({ type, 4, 1200.0, 48000.0, q });
            cases.push_back ({ type, 8, 5000.0, 192000.0, q });
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P (LowAndHighPass, ButterworthWithQ, ::testing::ValuesIn (qCases()));

//==============================================================================
/*  Band designs: the n-th order Butterworth prototype moved to a band around the centre by the
    analogue band transforms, with the edges and the centre pre-warped; the second argument is
    the width either side in kHz.
*/
struct BandCase
{
    int type;
    size_t numStages;
    double centreHz, widthKHz, sampleRate;
};

void PrintTo (const BandCase& c, std::ostream* os)
{
    *os << (c.type == CascadedIIRFilter::bandPass ? "band-pass" : "band-stop") << ", " << c.numStages << " sections, "
        << c.centreHz << " Hz, " << c.widthKHz << " kHz either side, at " << c.sampleRate << " Hz";
}

class BandDesign : public ::testing::TestWithParam<BandCase>
{
};

TEST_P (BandDesign, FollowsTheTransformedButterworthPrototypeAcrossTheSpectrum)
{
    const auto& c = GetParam();
    const auto filter = designed (c.type, c.numStages, c.sampleRate, c.centreHz, c.widthKHz);
    const auto widthHz = 1000.0 * c.widthKHz;

    std::vector<double> frequencies { c.centreHz };
    for (const auto ratio : { 0.05, 0.25, 0.5, 0.8, 0.95, 1.05, 1.25, 2.0, 4.0 })
        frequencies.push_back (c.centreHz * ratio);
    for (const auto offset : { -1.0, -0.5, -0.1, 0.1, 0.5, 1.0, 2.0 })
        frequencies.push_back (c.centreHz + offset * widthHz);

    for (const auto frequencyHz : frequencies)
    {
        if (frequencyHz <= 0.0 || frequencyHz >= 0.49 * c.sampleRate)
            continue;

        const auto expected = bandMagnitude (c.type == CascadedIIRFilter::bandPass, c.numStages, c.centreHz, c.widthKHz,
                                             frequencyHz, c.sampleRate);
        EXPECT_NEAR (cascadeMagnitude (filter, frequencyHz), expected, 1.0e-7 + 1.0e-6 * expected) << frequencyHz << " Hz";
    }

    // Band-stop sections are normalised at 0 Hz; band-pass ones block it.
    EXPECT_NEAR (cascadeMagnitude (filter, 0.0), c.type == CascadedIIRFilter::bandPass ? 0.0 : 1.0, 1.0e-9);
}

std::vector<BandCase> bandCases()
{
    std::vector<BandCase> cases;
    for (const auto type : { CascadedIIRFilter::bandPass, CascadedIIRFilter::bandStop })
    {
        // The filter node's widths (its resonance, 0.001 .. 1 kHz) around one of its centres.
        for (const auto widthKHz : { 0.001, 0.05, 0.2, 0.5005, 1.0 })
            cases.push_back ({ type, 2, 2952.59, widthKHz, 96000.0 });

        cases.push_back ({ type, 1, 1000.0, 0.3, 44100.0 });
        cases.push_back ({ type, 4, 5000.0, 2.0, 48000.0 });
        cases.push_back ({ type, 2, 300.0, 0.5, 96000.0 });     // low edge held at 20 Hz
        cases.push_back ({ type, 2, 19500.0, 1.0, 96000.0 });   // high edge held at 20 kHz
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P (BandPassAndStop, BandDesign, ::testing::ValuesIn (bandCases()));

} // namespace
