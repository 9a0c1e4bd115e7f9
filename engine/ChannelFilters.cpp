/*
 * Holds the per-channel filters of a three-band split and designs and runs the all-pass sections
 * at the high cut. prepare() sets the rate of every cut pair and stores it for the all-pass
 * design. setNumAllPassStages() sizes the section list, and setAllPassCutoff() gives every section
 * the same second-order all-pass coefficients. The static processAllPass() groups channels into
 * lanes so several cascades run together.
 */
#include "engine/ChannelFilters.h"

#include "engine/exl/dsp/Constants.h"

#include <algorithm>
#include <cmath>

namespace tollomar
{
namespace
{
constexpr double pi = 3.141592653589793;

// The Butterworth Q in single precision, as the cut filters' sections carry it.
constexpr double allPassQ = (double) (float) exl::dsp::invSqrt2;
} // namespace

ChannelFilters::ChannelFilters()
{
    allPassStages.reserve (maxAllPassStages);
}

void ChannelFilters::prepare (double sampleRate) noexcept
{
    lowCutLowPass.prepare (sampleRate);
    lowCutHighPass.prepare (sampleRate);
    allPassSampleRate = sampleRate;
    highCutLowPass.prepare (sampleRate);
    highCutHighPass.prepare (sampleRate);
}

void ChannelFilters::setNumAllPassStages (size_t numStages) noexcept
{
    allPassStages.resize (numStages);
}

void ChannelFilters::setAllPassCutoff (float cutoffHz) noexcept
{
    if (allPassStages.empty())
        return;

    // Limited exactly as the high-cut pairs limit their design, so the phases stay matched.
    const auto limitedHz = exl::dsp::CascadedIIRFilter::limitDesignFrequency ((double) cutoffHz, allPassSampleRate);
    // This is the bilinear prewarp, k = tan(pi f / fs). For example, 1 kHz at 48 kHz gives about
    // 0.0655.
    const auto k = std::tan (limitedHz * pi / allPassSampleRate);

    auto a0 = 1.0 + k / allPassQ + k * k;
    auto a1 = 2.0 * k * k - 2.0;
    auto a2 = 1.0 - k / allPassQ + k * k;

    // Divides through by a0 so the leading coefficient is 1; this is skipped only when a0 is zero.
    if (a0 != 0.0)
    {
        const auto scale = 1.0 / a0;
        a0 *= scale;
        a1 *= scale;
        a2 *= scale;
    }

    // One list is the other reversed, which makes each section an all-pass: its gain is one at
    // every frequency and only the phase turns.
    for (auto& stage : allPassStages)
        stage.setCoefficients ({ a2, a1, a0 }, { a0, a1, a2 });
}

void ChannelFilters::processAllPass (double* samples, int numSamples) noexcept
{
    if (allPassStages.empty())
        return;

    for (int i = 0; i < numSamples; ++i)
        samples[i] = (double) exl::dsp::StateVariableLanes::processSample (allPassStages, (float) samples[i]);
}

void ChannelFilters::processAllPass (ChannelFilters* const* channels, double* const* blocks, int numChannels, int numSamples) noexcept
{
    constexpr auto lanes = exl::dsp::StateVariableLanes::maxLanes;

    for (int first = 0; first < numChannels; first += lanes)
    {
        // The last group may be partial. For example, 5 channels in lanes of 2 run as 2, 2 and 1,
        // and unused cascade slots stay null.
        const auto count = std::min (lanes, numChannels - first);
        exl::dsp::StateVariableLanes::Sections* cascades[lanes] {};

        for (int lane = 0; lane < count; ++lane)
            cascades[lane] = &channels[first + lane]->allPassStages;

        exl::dsp::StateVariableLanes::process (cascades, blocks + first, count, numSamples);
    }
}
} // namespace tollomar
