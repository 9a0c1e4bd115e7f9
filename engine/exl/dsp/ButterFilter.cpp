/*
 * Fills each section of the inherited cascade with a bilinear-transform Butterworth low- or
 * high-pass, taking pole angles from this class and damping each section by a power of q. Each
 * design pre-warps the clamped cutoff, builds one normalised direct-form section per pole pair,
 * and passes it to the section, which also retargets its state-variable ramps.
 */
#include "engine/exl/dsp/ButterFilter.h"

#include <cmath>

namespace exl::dsp
{
namespace
{
constexpr double pi = 3.141592653589793;

PoleAngle makeAngle (double radians) noexcept
{
    return { std::cos (radians), std::sin (radians) };
}

// Damping of section `index` for a given q: q^2, q^(1/2), q^(2/27), ... (1 for every section at q = 1).
double sectionDamping (double q, size_t index) noexcept
{
    const auto position = (double) (index + 1);
    return std::pow (q * q, 1.0 / std::pow (position, position));
}

void normalise (std::array<double, 3>& numerator, std::array<double, 3>& denominator) noexcept
{
    // A zero leading coefficient leaves both arrays unchanged.
    if (denominator[0] == 0.0)
        return;

    const auto scale = 1.0 / denominator[0];

    for (auto& coefficient : numerator)
        coefficient *= scale;

    for (auto& coefficient : denominator)
        coefficient *= scale;
}
} // namespace

ButterFilter::ButterFilter()
{
    // With no sections yet, prepare only records the rate.
    prepare (defaultSampleRate);
    setFilterType (lowPass);
}

void ButterFilter::designLowPass (double cutoffHz, double q) noexcept
{
    // Pre-warp: 11025 Hz at 44100 Hz gives tan (pi / 4) = 1.
    const auto k = std::tan (limitDesignFrequency (cutoffHz, sampleRate) * pi / sampleRate);
    const auto kSquared = k * k;

    for (size_t i = 0; i < stages.size(); ++i)
    {
        const auto pair = getPoleAnglePair (2 * i + 1);
        const auto damping = sectionDamping (q, i);

        const auto m = (pair.first.cosine + pair.second.cosine) * (k / damping);
        // The pair's angles sum to 2 pi, so r is k squared, and numerator and denominator both sum
        // to 4 k squared, which gives unity gain at DC.
        const auto r = (pair.first.cosine * pair.second.cosine - pair.second.sine * pair.first.sine) * kSquared;

        std::array<double, 3> numerator { kSquared, 2.0 * kSquared, kSquared };
        std::array<double, 3> denominator { 1.0 - m + r, 2.0 * r - 2.0, m + 1.0 + r };
        normalise (numerator, denominator);

        stages[i].setCoefficients (numerator, denominator);
    }
}

void ButterFilter::designHighPass (double cutoffHz, double q) noexcept
{
    const auto k = std::tan (limitDesignFrequency (cutoffHz, sampleRate) * pi / sampleRate);
    const auto kSquared = k * k;

    for (size_t i = 0; i < stages.size(); ++i)
    {
        const auto pair = getPoleAnglePair (2 * i + 1);
        const auto damping = sectionDamping (q, i);

        const auto m = (pair.first.cosine + pair.second.cosine) * (k / damping);
        // Here r is 1; at z = -1 both polynomials come to 4, so the gain at half the rate is 1,
        // while the zeros at z = 1 block DC.
        const auto r = pair.first.cosine * pair.second.cosine - pair.second.sine * pair.first.sine;

        std::array<double, 3> numerator { 1.0, -2.0, 1.0 };
        std::array<double, 3> denominator { r - m + kSquared, 2.0 * kSquared - 2.0 * r, r + m + kSquared };
        normalise (numerator, denominator);

        stages[i].setCoefficients (numerator, denominator);
    }
}

PoleAngle ButterFilter::getPoleAngle (size_t k) const noexcept
{
    const auto order = (double) stages.size();
    return makeAngle ((2.0 * (double) k + order - 1.0) * pi / (2.0 * order));
}

PoleAnglePair ButterFilter::getPoleAnglePair (size_t k) const noexcept
{
    const auto order = 2.0 * (double) stages.size();
    const auto index = (double) k;

    // The two angles always sum to 2 pi: with one section, k = 1 gives 3 pi / 4 and 5 pi / 4.
    return { makeAngle ((2.0 * index + order - 1.0) * pi / (2.0 * order)),
             makeAngle ((2.0 * (order - index + 1.0) + order - 1.0) * pi / (2.0 * order)) };
}
} // namespace exl::dsp
