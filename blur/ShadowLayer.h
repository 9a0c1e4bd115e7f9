#pragma once

#include <juce_graphics/juce_graphics.h>

namespace blur
{
/** One layer of a drop or inner shadow, in logical units. */
struct ShadowLayer
{
    juce::Colour colour;
    /** Blur radius in logical units; scaled with the display when rendered. */
    int radius = 0;
    /** Shift of the shadow against its path in logical units. */
    juce::Point<int> offset;
    /** Growth of the shape before blurring in logical units (a drop shadow grows, an inner
        shadow's hole shrinks); 0 for none, negative values are taken as 0. */
    int spread = 0;

    bool operator== (const ShadowLayer& other) const noexcept
    {
        return colour == other.colour && radius == other.radius && offset == other.offset && spread == other.spread;
    }
};
} // namespace blur
