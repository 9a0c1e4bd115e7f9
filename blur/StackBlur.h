#pragma once

#include <juce_graphics/juce_graphics.h>

namespace blur
{
/** Blurs an image in place with a stack blur of the given radius in pixels.

    A stack blur weighs the neighbours of each pixel by a triangle (radius + 1 at the centre,
    falling to 1 at the radius) horizontally and then vertically; pixels beyond the edges repeat
    the edge pixel. Every channel is blurred alone, which is exact for premultiplied ARGB.
    Works on ARGB, RGB and single-channel images; a null or empty image, or a radius below 1,
    leaves the image as it is. Radii above maxRadius are limited to it.
*/
void stackBlur (juce::Image& image, int radiusPixels);

/** The largest radius stackBlur uses, in pixels (keeps its integer sums within 32 bits). */
constexpr int maxRadius = 254;
} // namespace blur
