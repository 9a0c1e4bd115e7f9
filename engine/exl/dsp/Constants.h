#pragma once

#include <limits>

namespace exl::dsp
{
/** 2 pi, for phase increments in rad per sample. */
inline constexpr double twoPi = 6.283185307179586;

/** 2 pi in single precision, for oscillators that keep their phase as a float. */
inline constexpr float twoPiF = 6.2831855f;

/** 1 / sqrt (2): the Q of a second-order Butterworth section. */
inline constexpr double invSqrt2 = 0.7071067811865476;

/** 1 / pi, for mapping a phase in rad onto -1..1. */
inline constexpr double invPi = 0.3183098861837907;

/** 1 / pi in single precision. */
inline constexpr float invPiF = 0.31830987f;

/** The largest finite single-precision value, widened: a filter result of greater magnitude (or
    NaN) has no finite single-precision value. */
inline constexpr double largestFloat = (double) std::numeric_limits<float>::max();
} // namespace exl::dsp
