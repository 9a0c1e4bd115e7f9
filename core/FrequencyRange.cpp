/*
 * Builds the shared 20 Hz to 20 kHz range once, at static initialisation, through the ranges
 * helper.
 */
#include "core/FrequencyRange.h"

#include "core/exl/ParameterRanges.h"

namespace
{
constexpr float lowestFrequencyHz = 20.0f;
constexpr float highestFrequencyHz = 20000.0f;
} // namespace

const juce::NormalisableRange<float> frequencyRange =
    exl::ParameterRanges<float>::CreateFrequencyRange (lowestFrequencyHz, highestFrequencyHz);
