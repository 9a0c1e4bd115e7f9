/*
 * Stores an inner shadow's layers and hands drawing to a ShadowCache of the inner kind, which
 * builds and caches the blurred masks.
 */
#include "blur/InnerShadow.h"

namespace blur
{
InnerShadow::InnerShadow (juce::Colour colour, int radius, juce::Point<int> offset, int spread)
    : layers { ShadowLayer { colour, radius, offset, spread } }
{
}

InnerShadow::InnerShadow (std::initializer_list<ShadowLayer> layersToUse) : layers (layersToUse) {}

void InnerShadow::render (juce::Graphics& g, const juce::Path& path) { cache.render (g, path, layers); }
} // namespace blur
