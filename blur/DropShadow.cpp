/*
 * Stores a drop shadow's layers and hands drawing to a ShadowCache of the drop kind, which builds
 * and caches the blurred masks.
 */
#include "blur/DropShadow.h"

namespace blur
{
DropShadow::DropShadow (juce::Colour colour, int radius, juce::Point<int> offset, int spread)
    : layers { ShadowLayer { colour, radius, offset, spread } }
{
}

DropShadow::DropShadow (std::initializer_list<ShadowLayer> layersToUse) : layers (layersToUse) {}

void DropShadow::render (juce::Graphics& g, const juce::Path& path) { cache.render (g, path, layers); }
} // namespace blur
