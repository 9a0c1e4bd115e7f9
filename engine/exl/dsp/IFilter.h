#pragma once

#include <cstddef>

namespace exl::dsp
{
/** A point on the unit circle of the s-plane prototype, given by its cosine and sine. */
struct PoleAngle
{
    double cosine = 0.0;
    double sine = 0.0;
};

/** The two angles of a complex-conjugate pole pair of a prototype. */
struct PoleAnglePair
{
    PoleAngle first;
    PoleAngle second;
};

/**
    A filter made of second-order sections whose coefficients come from a design.

    Implementations decide where the poles of the low- and high-pass prototypes lie; the cascade
    turns them into sections.
*/
class IFilter
{
public:
    virtual ~IFilter() = default;

    /** Silences the filter: clears every section's history and coefficients until the next design. */
    virtual void reset() noexcept = 0;

    /** Sets the sample rate in Hz used by the designs and the coefficient ramps (5 ms). */
    virtual void prepare (double sampleRate) noexcept = 0;

    /** Designs every section as a low-pass at cutoffHz; q = 1 gives plain Butterworth sections. */
    virtual void designLowPass (double cutoffHz, double q) noexcept = 0;

    /** Designs every section as a high-pass at cutoffHz; q = 1 gives plain Butterworth sections. */
    virtual void designHighPass (double cutoffHz, double q) noexcept = 0;

    /** Nominal pass-band gain of the designs; every design here is normalised to unity. */
    virtual float returnsOne() const noexcept = 0;

    /** Angle of pole k of the prototype whose order is the number of sections. */
    virtual PoleAngle getPoleAngle (size_t k) const noexcept = 0;

    /** Angles of pole k and of its conjugate in the prototype of twice the number of sections. */
    virtual PoleAnglePair getPoleAnglePair (size_t k) const noexcept = 0;
};
} // namespace exl::dsp
