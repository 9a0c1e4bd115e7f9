/*
 * Holds a cascade of second-order sections, dispatches among four designs, and builds the
 * band-pass and band-stop ones from the subclass's prototype pole angles. Every design ends in
 * Stage::setCoefficients, which stores the direct form and converts it into ramped state-variable
 * parameters. prepare() gives those ramps their length, but only for sections that exist when it
 * runs. The state-variable path keeps its integrator states in the same x slots that the direct
 * form uses for input history.
 */
#include "engine/exl/dsp/CascadedIIRFilter.h"

#include <algorithm>
#include <cmath>

namespace exl::dsp
{
namespace
{
constexpr double pi = 3.141592653589793;

// Designs below this frequency would put a double pole on z = 1, where any history grows without
// bound; nothing in the product asks for less than 1 Hz.
constexpr double minDesignFrequencyHz = 0.001;

// Edges of the band designs' working range in Hz.
constexpr double bandLowestEdgeHz = 20.0;
constexpr double bandHighestLowEdgeHz = 19000.0;
constexpr double bandHighestEdgeHz = 20000.0;
constexpr double hzPerKHz = 1000.0;
} // namespace

//==============================================================================
void CascadedIIRFilter::Stage::setCoefficients (const std::array<double, 3>& numerator,
                                                const std::array<double, 3>& denominator) noexcept
{
    b = numerator;
    a = denominator;

    // For a stable section both 1 + a1 + a2 and 1 - a1 + a2 are positive, so u1 and u2 are purely
    // imaginary and their ratio and product come out real.
    const auto a1 = a[1];
    const auto a2 = a[2];

    // Complex roots keep the conversion defined for unstable or oscillating sections too.
    const auto u1 = std::sqrt (std::complex<double> (((-1.0) - a1) - a2, 0.0));
    const auto u2 = std::sqrt (std::complex<double> (((-1.0) + a1) - a2, 0.0));
    const auto product = u1 * u2;

    const auto newG = (u1 / u2).real();
    const auto newR = ((a2 - 1.0) / product).real();
    // highMix is the direct form's gain at half the rate (z = -1) and lowMix its gain at DC (z =
    // 1); a low-pass numerator of 1, 2, 1 gives a highMix of 0.
    const auto newHighMix = (b[0] - b[1] + b[2]) / (1.0 - a1 + a2);
    const auto newBandMix = (-2.0 * (b[0] - b[2]) / product).real();
    const auto newLowMix = (b[0] + b[1] + b[2]) / (1.0 + a1 + a2);

    // Only the targets change here; each value moves one ramp step per processed sample.
    g.setTargetValue (newG);
    r.setTargetValue (newR);
    highMix.setTargetValue (newHighMix);
    bandMix.setTargetValue (newBandMix);
    lowMix.setTargetValue (newLowMix);
}

double CascadedIIRFilter::Stage::processStateVariable (double input) noexcept
{
    const auto gain = g.getNextValue();
    const auto damping = r.getNextValue();
    const auto highWeight = highMix.getNextValue();
    const auto bandWeight = bandMix.getNextValue();
    const auto lowWeight = lowMix.getNextValue();

    auto& state1 = x[1];
    auto& state2 = x[2];
    x[0] = input;

    // The high-pass output is solved in closed form from the current states, so the feedback needs
    // no extra sample of delay.
    const auto high = (input - (2.0 * damping + gain) * state1 - state2)
                      / (1.0 + 2.0 * damping * gain + gain * gain);
    const auto band = gain * high + state1;
    const auto low = gain * band + state2;
    // This is the trapezoidal update: each state advances by twice g times its integrator's input.
    state1 += 2.0 * gain * high;
    state2 += 2.0 * gain * band;

    y[0] = (bandWeight * band + highWeight * high) + lowWeight * low;
    return y[0];
}

void CascadedIIRFilter::Stage::clearHistory() noexcept
{
    x = {};
    y = {};
}

//==============================================================================
CascadedIIRFilter::CascadedIIRFilter()
{
    stages.reserve (reservedStages);
    poles.reserve (reservedPoles);
}

void CascadedIIRFilter::reset() noexcept
{
    for (auto& stage : stages)
    {
        stage.clearHistory();
        // Zeroed coefficients make each direct-form section output zero until the next design.
        stage.b = {};
        stage.a = {};
    }
}

void CascadedIIRFilter::prepare (double newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    // At 48000 Hz this gives 240 steps.
    const auto rampSamples = (int) std::floor (newSampleRate * parameterRampSeconds);

    // reset snaps each ramp to its target. Sections added later keep their default ramp until
    // prepare runs again.
    for (auto& stage : stages)
        for (auto* ramp : { &stage.g, &stage.r, &stage.highMix, &stage.bandMix, &stage.lowMix })
            ramp->reset (rampSamples);
}

float CascadedIIRFilter::returnsOne() const noexcept
{
    return 1.0f;
}

void CascadedIIRFilter::setNumStages (size_t numStages)
{
    stages.resize (numStages);
    poles.resize (2 * numStages);
}

void CascadedIIRFilter::setFilterType (int type) noexcept
{
    const auto known = type == lowPass || type == highPass || type == bandPass || type == bandStop;
    // An unknown value such as 7 falls back to lowPass.
    filterType = known ? type : lowPass;
}

void CascadedIIRFilter::design (double frequencyHz, double secondArgument) noexcept
{
    switch (filterType)
    {
        case highPass: designHighPass (frequencyHz, secondArgument); break;
        case bandPass: designBandPass (frequencyHz, secondArgument); break;
        case bandStop: designBandStop (frequencyHz, secondArgument); break;
        default:       designLowPass (frequencyHz, secondArgument); break;
    }
}

void CascadedIIRFilter::designBandPass (double centreHz, double widthKHz) noexcept
{
    designBand (centreHz, widthKHz, true);
}

void CascadedIIRFilter::designBandStop (double centreHz, double widthKHz) noexcept
{
    designBand (centreHz, widthKHz, false);
}

void CascadedIIRFilter::clearHistory() noexcept
{
    for (auto& stage : stages)
        stage.clearHistory();
}

double CascadedIIRFilter::limitDesignFrequency (double frequencyHz, double rate) noexcept
{
    // At 48000 Hz the highest allowed frequency is 23520 Hz, and a negative frequency comes back
    // as 0.001 Hz.
    const auto highest = maxDesignFrequencyRatio * rate;

    // Written so that a NaN frequency lands on the highest one instead of passing through.
    if (! (frequencyHz < highest))
        return highest;

    return std::max (frequencyHz, minDesignFrequencyHz);
}

void CascadedIIRFilter::designBand (double centreHz, double widthKHz, bool isBandPass) noexcept
{
    const auto widthHz = hzPerKHz * widthKHz;

    // Centre 1000 Hz with width 0.5 kHz gives edges at 500 and 1500 Hz. Centre 10 Hz with width
    // 0.1 kHz clamps the low edge to 20 Hz and lifts the high edge to 120 Hz.
    auto lowEdgeHz = centreHz - widthHz;
    if (lowEdgeHz < bandLowestEdgeHz)
        lowEdgeHz = bandLowestEdgeHz;
    if (lowEdgeHz > bandHighestLowEdgeHz)
        lowEdgeHz = bandHighestLowEdgeHz;

    const auto highEdgeHz = centreHz + widthHz > bandHighestEdgeHz
                                ? bandHighestEdgeHz
                                : std::max (centreHz + widthHz, widthHz + bandLowestEdgeHz);

    // Pre-warped analogue frequencies, in Hz.
    const auto warp = [rate = sampleRate] (double hz)
    {
        // This is the pre-warp expressed in Hz: at 44100 Hz, 11025 Hz maps to 44100 / pi, about
        // 14037 Hz.
        return (rate / pi) * std::tan (pi * limitDesignFrequency (hz, rate) / rate);
    };

    const auto omegaLow = warp (lowEdgeHz);
    const auto omegaHigh = warp (highEdgeHz);
    const auto omegaCentre = warp (centreHz);
    const auto bandwidth = omegaHigh - omegaLow;
    const auto centreRadians = 2.0 * pi * limitDesignFrequency (centreHz, sampleRate) / sampleRate;

    const auto numStages = stages.size();
    // With no sections the edges are computed and nothing else changes.
    if (numStages == 0)
        return;

    poles.resize (2 * numStages);
    const std::complex<double> one (1.0, 0.0);
    const std::complex<double> imaginaryUnit (0.0, 1.0);
    // Turns a pole normalised to the warped centre into rad/s divided by twice the rate, so that
    // (1 + s) / (1 - s) below is the bilinear transform.
    const auto scale = 2.0 * pi * omegaCentre / (2.0 * sampleRate);

    for (size_t k = 1; k <= numStages; ++k)
    {
        const auto angle = getPoleAngle (k);
        const std::complex<double> prototypePole (angle.cosine, angle.sine);

        // u plus and minus v are the two roots of s^2 - 2us + 1 = 0, which splits each prototype
        // pole into two around the centre; band-stop uses the prototype pole's reciprocal instead.
        const auto u = isBandPass ? (bandwidth / (2.0 * omegaCentre)) * prototypePole
                                  : bandwidth / ((2.0 * omegaCentre) * prototypePole);
        const auto v = imaginaryUnit * std::sqrt (one - u * u);

        const auto sPlus = (u + v) * scale;
        const auto sMinus = (u - v) * scale;
        poles[2 * (k - 1)] = (one + sPlus) / (one - sPlus);
        poles[2 * (k - 1) + 1] = (one + sMinus) / (one - sMinus);
    }

    const auto cosCentre = std::cos (centreRadians);

    for (size_t j = 0; j < numStages; ++j)
    {
        const auto p = poles[j];
        // When this pole is p's conjugate, a1 = -2 Re p and a2 is the squared magnitude of p.
        const auto conjugate = poles[2 * numStages - 1 - j];

        const std::array<double, 3> denominator { 1.0,
                                                  -(p.real() + conjugate.real()),
                                                  p.real() * conjugate.real() - conjugate.imag() * p.imag() };
        std::array<double, 3> numerator {};

        if (isBandPass)
        {
            // Places zeros at DC and at half the rate; dividing by the magnitude at the centre
            // then gives unity gain there.
            numerator = { 1.0, 0.0, -1.0 };
            const auto z1 = std::polar (1.0, -centreRadians);
            const auto z2 = std::polar (1.0, -2.0 * centreRadians);
            const auto response = (numerator[0] + numerator[1] * z1 + numerator[2] * z2)
                                  / (denominator[0] + denominator[1] * z1 + denominator[2] * z2);
            const auto gainAtCentre = std::hypot (response.real(), response.imag());

            for (auto& coefficient : numerator)
                coefficient *= 1.0 / gainAtCentre;
        }
        else
        {
            numerator = { 1.0, -2.0 * cosCentre, 1.0 };
            // Places zeros on the unit circle at the centre; dividing by the DC gain (numerator
            // sum over denominator sum) passes DC at unity.
            const auto gainAtZero = (2.0 - 2.0 * cosCentre) / (1.0 + denominator[1] + denominator[2]);

            for (auto& coefficient : numerator)
                coefficient *= 1.0 / gainAtZero;
        }

        stages[j].setCoefficients (numerator, denominator);
    }
}
} // namespace exl::dsp
