/*
 * Orders the two cuts, widens a band that is too narrow about its centre, and then shifts the band
 * into the frequency range.
 */
#include "engine/BandRule.h"

#include "core/FrequencyRange.h"

namespace tollomar
{
juce::Range<float> applyBandRule (float cutA, float cutB) noexcept
{
    auto band = juce::Range<float>::between (cutA, cutB);

    if (band.getLength() < minimumBandWidthHz)
        band = band.expanded ((minimumBandWidthHz - band.getLength()) * 0.5f);

    return juce::Range<float> (frequencyRange.start, frequencyRange.end).constrainRange (band);
}
} // namespace tollomar
