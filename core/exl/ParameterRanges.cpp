/*
 * Builds a frequency range from a pair of lambdas. Example: with min 20 and max 20020, position
 * 0.25 gives 20 + 20000^0.5, about 161.4 Hz, and mapping that frequency back gives 0.25 again.
 */
#include "core/exl/ParameterRanges.h"

#include <cmath>

namespace exl
{

juce::NormalisableRange<float> ParameterRanges<float>::CreateFrequencyRange (float min, float max)
{
    auto fromPosition = [min, max] (float, float, float position)
    {
        // Without this case, pow would give min + 1 at position 0.
        if (position == 0.0f)
            return min;

        return min + std::pow (max - min, std::sqrt (position));
    };

    auto toPosition = [min, max] (float, float, float frequency)
    {
        // At min, log(0) is minus infinity, so this case returns position 0 directly.
        if (frequency == min)
            return 0.0f;

        const auto ratio = std::log (frequency - min) / std::log (max - min);
        return ratio * ratio;
    };

    return { min, max, fromPosition, toPosition };
}

} // namespace exl
