#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace exl
{

template <typename ValueType>
struct ParameterRanges;

/** Static factories of float ranges. */
template <>
struct ParameterRanges<float>
{
    /** A perceptual frequency range in Hz: position x maps to min at x = 0 and otherwise to
        min + (max - min)^sqrt(x); a frequency v maps back to (ln(v - min) / ln(max - min))^2, with
        min at 0. Single-precision arithmetic throughout. */
    static juce::NormalisableRange<float> CreateFrequencyRange (float min, float max);
};

} // namespace exl
