/*
 * Paints a dry/wet knob. resized rebuilds the ellipse outline, and paintValue fills that outline,
 * renders the inner shadow over it, and strokes the arc from makeArc with a dot at its start.
 */
#include "editor/MixSlider.h"

#include "editor/Style.h"

namespace
{
constexpr float arcInset = 7.5f;
constexpr float arcThickness = 5.0f;
constexpr float dotDiameter = 5.0f;
constexpr int headerShadowKind = 1;
} // namespace

MixSlider::MixSlider (IComponentData& data, const juce::Identifier& id)
    : AttachedSlider (data, id),
      shadow (makeInnerShadow (headerShadowKind))
{
}

MixSlider::~MixSlider() = default;

void MixSlider::resized()
{
    outline.clear();
    outline.addEllipse (0.0f, 0.0f, (float) getWidth(), (float) getHeight());
}

juce::Path MixSlider::makeArc (float value) const
{
    // The inset keeps the 5 px stroke inside the disc; for example, a 40 x 40 knob gives a span of
    // 25, a radius of 12.5 and a centre at 20. Spans that would be negative on tiny knobs become
    // 0.
    const auto spanX = (float) getWidth() - 2.0f * arcInset;
    const auto spanY = (float) getHeight() - 2.0f * arcInset;
    const auto radiusX = spanX > 0.0f ? spanX / 2.0f : 0.0f;
    const auto radiusY = spanY > 0.0f ? spanY / 2.0f : 0.0f;

    juce::Path arc;
    arc.addCentredArc (arcInset + radiusX, arcInset + radiusY, radiusX, radiusY, 0.0f,
                       startAngle, value * sweepAngle + startAngle, true);
    return arc;
}

void MixSlider::paintValue (juce::Graphics& g, float value)
{
    g.setColour (palette::foregroundDim);
    g.fillPath (outline);
    shadow.render (g, outline);

    const auto arc = makeArc (value);
    g.setColour (isEnabled() ? palette::accent : palette::accentDim);
    g.strokePath (arc, juce::PathStrokeType (arcThickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    // The dot sits at the start angle, in the same colour as the arc.
    const auto start = arc.getPointAlongPath (0.0f);
    g.fillEllipse (start.x - dotDiameter / 2.0f, start.y - dotDiameter / 2.0f, dotDiameter, dotDiameter);
}
