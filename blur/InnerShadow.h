#pragma once

#include "blur/ShadowCache.h"

namespace blur
{
/** A soft shadow inside a shape, as if its edges stood above it: each layer's colour blurred
    inwards from the path's outline (moved by its offset, the outline thickened by its spread),
    drawn after the shape's fill and clipped to the path.

    The blurred masks are cached for the last path and display scale (see ShadowCache).
*/
class InnerShadow
{
public:
    /** A shadow of one layer (radius, offset and spread in logical units). */
    InnerShadow (juce::Colour colour, int radius, juce::Point<int> offset = {}, int spread = 0);

    /** A shadow of several layers, drawn in this order. */
    InnerShadow (std::initializer_list<ShadowLayer> layers);

    /** Draws the shadow of the path into the context. */
    void render (juce::Graphics& g, const juce::Path& path);

    const std::vector<ShadowLayer>& getLayers() const noexcept { return layers; }

    /** How many times a mask was blurred; a repaint with the same path and scale adds none. */
    int getNumberOfBlurs() const noexcept { return cache.getNumberOfBlurs(); }

private:
    std::vector<ShadowLayer> layers;
    ShadowCache cache { ShadowCache::Kind::inner };
};
} // namespace blur
