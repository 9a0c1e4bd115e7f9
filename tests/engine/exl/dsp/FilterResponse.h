#pragma once

#include "engine/exl/dsp/CascadedIIRFilter.h"

#include <algorithm>
#include <cmath>
#include <complex>

/** Responses that filter tests compare against: the one a cascade's coefficients give, and the
    ones its analogue prototypes give through the bilinear transform with pre-warped frequencies.
*/
namespace filter_response
{
constexpr double pi = 3.141592653589793;

/** |H(e^jw)| of the whole cascade at frequencyHz, from its direct-form coefficients. */
inline double cascadeMagnitude (const exl::dsp::CascadedIIRFilter& filter, double frequencyHz)
{
    const auto w = 2.0 * pi * frequencyHz / filter.getSampleRate();
    const auto z1 = std::polar (1.0, -w);
    const auto z2 = std::polar (1.0, -2.0 * w);
    auto response = std::complex<double> (1.0, 0.0);

    for (const auto& stage : filter.getStages())
        response *= (stage.b[0] + stage.b[1] * z1 + stage.b[2] * z2) / (1.0 + stage.a[1] * z1 + stage.a[2] * z2);

    return std::abs (response);
}

/** The analogue frequency, in Hz, that the bilinear transform maps frequencyHz to. */
inline double warped (double frequencyHz, double sampleRate)
{
    return sampleRate / pi * std::tan (pi * frequencyHz / sampleRate);
}

/** Damping (1 / 2Q) of section i of an n-section cascade whose order-2n Butterworth poles are
    paired as the designs pair them (pole 2i + 1 and its conjugate), before any q is applied. */
inline double butterworthSectionDamping (size_t i, size_t numStages)
{
    const auto order = 2.0 * (double) numStages;
    const auto k = 2.0 * (double) i + 1.0;
    return -std::cos ((2.0 * k + order - 1.0) * pi / (2.0 * order));
}

/** How much a q other than 1 divides section i's damping: q^2, q^(1/2), q^(2/27), q^(1/128) ... */
inline double qDivisor (double q, size_t i)
{
    const auto position = (double) i + 1.0;
    return std::pow (q * q, 1.0 / std::pow (position, position));
}

/** |H| at frequencyHz of a second-order analogue low-pass (or high-pass) with the given damping
    and cutoff, both frequencies taken through the bilinear transform's warping. */
inline double secondOrderMagnitude (bool highPass, double damping, double cutoffHz, double frequencyHz, double sampleRate)
{
    const auto omega = warped (frequencyHz, sampleRate) / warped (cutoffHz, sampleRate);
    const auto denominator = std::hypot (1.0 - omega * omega, 2.0 * damping * omega);
    return (highPass ? omega * omega : 1.0) / denominator;
}
/** |H| at frequencyHz of a band design of numStages sections: the order-numStages Butterworth
    prototype taken to the band around centreHz by the analogue band-pass or band-stop transform,
    its edges widthKHz either side (the low edge held within 20 .. 19000 Hz, the high one at most
    20 kHz and at least the width above 20 Hz), every frequency warped. */
inline double bandMagnitude (bool bandPass, size_t numStages, double centreHz, double widthKHz, double frequencyHz, double sampleRate)
{
    const auto widthHz = 1000.0 * widthKHz;
    const auto lowEdgeHz = std::clamp (centreHz - widthHz, 20.0, 19000.0);
    const auto highEdgeHz = centreHz + widthHz > 20000.0 ? 20000.0 : std::max (centreHz + widthHz, widthHz + 20.0);

    const auto bandwidth = warped (highEdgeHz, sampleRate) - warped (lowEdgeHz, sampleRate);
    const auto centre = warped (centreHz, sampleRate);
    const auto omega = warped (frequencyHz, sampleRate);

    if (omega == centre)
        return bandPass ? 1.0 : 0.0;

    const auto distance = (omega * omega - centre * centre) / (bandwidth * omega);
    const auto prototypeFrequency = bandPass ? distance : 1.0 / distance;
    return 1.0 / std::sqrt (1.0 + std::pow (prototypeFrequency, 2.0 * (double) numStages));
}
} // namespace filter_response
