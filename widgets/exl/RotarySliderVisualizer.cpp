/*
 * Paints the default knob in the largest centred square: a vertically graded rim, a black inner
 * disc with a faint radial sheen, and a white dot on a circle whose angle follows the value.
 */
#include "widgets/exl/RotarySliderVisualizer.h"

#include <cmath>

namespace exl
{
namespace
{
constexpr float ringFraction = 0.05f;
constexpr float pointerInsetPixels = 10.0f; // the dot's path keeps this far from the edge

struct KnobSquare
{
    int x, y, side;
};

KnobSquare knobSquare (int width, int height) noexcept
{
    const auto side = std::min (width, height);
    // Example: 200×120 gives a square of side 120 at (40, 0).
    return { (width - side) / 2, (height - side) / 2, side };
}
} // namespace

juce::Point<float> RotarySliderVisualizer::pointerCentre (int width, int height, float value) noexcept
{
    const auto square = knobSquare (width, height);
    // Example: side 120 gives track 100, radius 33.3 and a centre 60 pixels in from the square's
    // corner. Value 0.5 gives angle 0, so the dot sits straight above the centre.
    const auto track = std::max (0.0f, (float) square.side - 2.0f * pointerInsetPixels);
    const auto radius = track / 3.0f;
    const auto centreX = (float) square.x + pointerInsetPixels + track / 2.0f;
    const auto centreY = (float) square.y + pointerInsetPixels + track / 2.0f;
    const auto angle = pointerAngleRadians (value);
    // sin for x and minus cos for y make the angle run clockwise from 12 o'clock in y-down screen
    // coordinates.
    return { centreX + radius * std::sin (angle), centreY - radius * std::cos (angle) };
}

void RotarySliderVisualizer::paintValue (juce::Graphics& g, float value)
{
    const auto square = knobSquare (getWidth(), getHeight());
    const auto x0 = (float) square.x;
    const auto y0 = (float) square.y;
    const auto side = (float) square.side;
    const auto ring = ringFraction * side;

    juce::ColourGradient rim (juce::Colour (0xffe2e2e2), 0.0f, y0, juce::Colour (0xff101010), 0.0f, y0 + side, false);
    rim.addColour (0.1, juce::Colour (0xffa7a7a7));
    rim.addColour (0.9, juce::Colour (0xff252525));
    g.setGradientFill (rim);
    g.fillEllipse (x0, y0, side, side);

    const auto innerDiameter = std::max (0.0f, side - 2.0f * ring);
    const juce::Rectangle<float> inner (x0 + ring, y0 + ring, innerDiameter, innerDiameter);
    g.setColour (juce::Colour (0xff000000));
    g.fillEllipse (inner);

    const juce::ColourGradient sheen (juce::Colour (0x1affffff), inner.getCentreX(), inner.getCentreY(),
                                      juce::Colour (0x00ffffff), inner.getX(), inner.getY(), true);
    g.setGradientFill (sheen);
    g.fillEllipse (inner);

    const auto centre = pointerCentre (getWidth(), getHeight(), value);
    g.setColour (juce::Colour (0xffffffff));
    g.fillEllipse (centre.x - pointerDiameter / 2.0f, centre.y - pointerDiameter / 2.0f, pointerDiameter, pointerDiameter);
}
} // namespace exl
