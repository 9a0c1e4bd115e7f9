/*
 * Paints the parsed SVG scaled to fit and centred at full opacity, or nothing without one.
 */
#include "widgets/Image.h"

Image::Image (const char* svgText) : svg (svgText) {}

Image::~Image() = default;

void Image::paint (juce::Graphics& g)
{
    if (svg.drawable != nullptr)
        svg.drawable->drawWithin (g, getLocalBounds().toFloat(), juce::RectanglePlacement::centred, 1.0f);
}
