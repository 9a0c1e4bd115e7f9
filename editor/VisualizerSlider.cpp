/*
 * Draws and hit-tests a cut marker from the parameter's normalised value. The values-tree callback
 * keeps position current, hitTest compares the pointer's x with the marker's x, and paintValue
 * draws the line at the x of the value it is given.
 */
#include "editor/VisualizerSlider.h"

#include "editor/Style.h"
#include "widgets/IComponentData.h"

#include <cmath>

VisualizerSlider::VisualizerSlider (IComponentData& data, const juce::Identifier& id)
    : exl::HorizontalSliderVisualizer (data.getParameterValuesTree(), id),
      listener (*this, data.getParameter (id)),
      callbacks (data.getParameterValuesTree())
{
    callbacks.addCallback (id, [this] (juce::var value) { position = (float) (double) value; }, true);
    setMouseCursor (juce::MouseCursor::LeftRightResizeCursor);
}

VisualizerSlider::~VisualizerSlider() = default;

float VisualizerSlider::xForValue (float value) const
{
    // As a linear 0..width range would map it, without asserting on a zero width.
    return juce::jlimit (0.0f, 1.0f, value) * (float) std::max (0, getWidth());
}

bool VisualizerSlider::hitTest (int x, int)
{
    // A strip just under 40 pixels wide around the marker; y is ignored, so the strip spans the
    // full height.
    return std::abs ((float) x - xForValue (position)) < grabDistancePixels;
}

void VisualizerSlider::paintValue (juce::Graphics& g, float value)
{
    const auto x = xForValue (value);
    const auto height = (float) getHeight();

    // A radial gradient (the final true), opaque at the line's middle and transparent at its
    // second point, so the line fades toward its ends.
    g.setGradientFill (juce::ColourGradient (palette::foreground, x, height / 2.0f,
                                             palette::foreground.withAlpha (0.0f), x, (float) getY(),
                                             true));
    g.drawLine (x, 0.0f, x, height);
}
