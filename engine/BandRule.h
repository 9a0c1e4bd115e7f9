#pragma once

#include <juce_core/juce_core.h>

namespace tollomar
{
/** The narrowest band the splitter makes, in Hz. */
inline constexpr float minimumBandWidthHz = 50.0f;

/**
    The band between two cuts in Hz, as the splitter and the editor's band display both use it:
    the lower cut is the low edge, a band narrower than 50 Hz is widened equally on both sides,
    and the band is then moved, keeping its width, into frequencyRange (20 Hz to 20 kHz); a band
    at least as wide as that range becomes the whole range.
*/
juce::Range<float> applyBandRule (float cutA, float cutB) noexcept;
} // namespace tollomar
