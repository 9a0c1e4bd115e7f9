#pragma once

#include "blur/ShadowCache.h"

namespace blur
{
/** A soft shadow behind a shape: each layer's colour blurred around the path, grown by its
    spread and shifted by its offset, drawn before (under) the shape itself.

    The blurred masks are cached for the last path and display scale (see ShadowCache).
*/
class DropShadow
{
public:
    /** A shadow of one layer (radius, offset and spread in logical units). */
    DropShadow (juce::Colour colour, int radius, juce::Point<int> offset = {}, int spread = 0);

    /** A shadow of several layers, drawn in this order. */
    DropShadow (std::initializer_list<ShadowLayer> layers);

    /** Draws the shadow of the path into the context. */
    void render (juce::Graphics& g, const juce::Path& path);

    const std::vector<ShadowLayer>& getLayers() const noexcept { return layers; }

    /** How many times a mask was blurred; a repaint with the same path and scale adds none. */
    int getNumberOfBlurs() const noexcept { return cache.getNumberOfBlurs(); }

private:
    std::vector<ShadowLayer> layers;
    ShadowCache cache { ShadowCache::Kind::drop };
};
} // namespace blur
