#pragma once

#include "engine/exl/dsp/CascadedIIRFilter.h"

namespace exl::dsp
{
/**
    Butterworth designs for a cascade: n sections make a low- or high-pass of order 2n
    (12 dB per octave per section), -3 dB at the cutoff, pre-warped for the bilinear transform.

    Constructed at 44100 Hz with the low-pass design selected and no sections.
*/
class ButterFilter : public CascadedIIRFilter
{
public:
    ButterFilter();
    ~ButterFilter() override = default;

    ButterFilter (const ButterFilter&) = default;
    ButterFilter& operator= (const ButterFilter&) = default;
    ButterFilter (ButterFilter&&) noexcept = default;
    ButterFilter& operator= (ButterFilter&&) noexcept = default;

    /** Low-pass at cutoffHz. q = 1 gives Butterworth; below 1 it damps the first sections
        (the first by q^2, the second by q^(1/2), later ones ever less). */
    void designLowPass (double cutoffHz, double q) noexcept override;

    /** High-pass at cutoffHz, q as for the low-pass. */
    void designHighPass (double cutoffHz, double q) noexcept override;

    /** Pole k of the order-n prototype, n the number of sections: angle (2k + n - 1) pi / 2n. */
    PoleAngle getPoleAngle (size_t k) const noexcept override;

    /** Pole k of the order-2n prototype and its conjugate; odd k walk through the n pairs. */
    PoleAnglePair getPoleAnglePair (size_t k) const noexcept override;

private:
    static constexpr double defaultSampleRate = 44100.0;
};
} // namespace exl::dsp
