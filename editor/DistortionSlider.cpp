/*
 * Paints one large knob in layers, all inside the largest centred square. The layers go from the
 * bottom up: a white top highlight and a dark lower shade over the full disc, then the inset body
 * disc, then the face with a radial gradient, then a vertical shade over the body. Last comes the
 * marker, rotated to the value. The marker is drawn only while the knob is enabled.
 */
#include "editor/DistortionSlider.h"

#include "editor/Style.h"

namespace
{
const juce::Colour bodyColour (0xff292929);
const juce::Colour faceCentreColour (0xff393939);
const juce::Colour faceEdgeColour (0xff1a1a1a);
constexpr juce::uint8 highlightAlpha = 0x33;
constexpr juce::uint8 shadeAlpha = 0x4c;
constexpr juce::uint8 bodyShadeAlpha = 0xa5;
constexpr float highlightEnd = 0.2f;
constexpr float shadeStart = 0.4f;
constexpr float bodyInset = 0.08f;
constexpr float faceInset = 0.05f;
constexpr double faceEdgeStop = 0.95;
constexpr float markerWidth = 14.0f;
constexpr float markerHeight = 20.0f;
constexpr float markerCorner = 6.0f;
constexpr float markerOffsetFromTop = 15.0f;
} // namespace

void DistortionSlider::paintValue (juce::Graphics& g, float value)
{
    // The knob is the largest square centred in the bounds; left and top are the offsets that
    // centre it.
    const auto side = std::min (getWidth(), getHeight());
    const auto left = (float) ((getWidth() - side) / 2);
    const auto top = (float) ((getHeight() - side) / 2);
    const auto m = (float) side;

    // Proportion p down the knob square, as a linear top..top + side range maps it.
    const auto down = [top, m] (float proportion) { return top + proportion * std::max (0.0f, m); };

    // In the 100 px example the highlight fades from white at alpha 0x33 at y 0 to transparent at
    // y 80.
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (highlightAlpha), 0.0f, top,
                                             juce::Colours::white.withAlpha ((juce::uint8) 0), 0.0f,
                                             top + std::max (0.0f, m - down (highlightEnd)), false));
    g.fillEllipse (left, top, m, m);

    // In the 100 px example the shade starts transparent at y 40 and reaches alpha 0x4c at y 40 +
    // 60 = 100.
    const auto shadeTop = top + down (shadeStart);
    g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha ((juce::uint8) 0), 0.0f, shadeTop,
                                             juce::Colours::black.withAlpha (shadeAlpha), 0.0f,
                                             shadeTop + std::max (0.0f, m - down (shadeStart)), false));
    g.fillEllipse (left, top, m, m);

    // In the 100 px example u=8, so the body is the 84 px disc from 8 to 92.
    const auto u = down (bodyInset);
    const auto bodySize = std::max (0.0f, m - 2.0f * u);
    const juce::Rectangle<float> body (left + u, top + u, bodySize, bodySize);
    g.setColour (bodyColour);
    g.fillEllipse (body);

    // In the 100 px example v=5, so the face is 74 px, from 13 to 87.
    const auto v = down (faceInset);
    const auto faceSize = std::max (0.0f, bodySize - 2.0f * v);
    const juce::Rectangle<float> face (body.getX() + v, body.getY() + v, faceSize, faceSize);
    // A radial gradient from the face centre out to the face's top edge, so its radius is half the
    // face size. It runs from faceCentreColour at the centre to faceEdgeColour at 0.95. Over the
    // last 5% it runs to the transparent end colour.
    juce::ColourGradient faceGradient (faceCentreColour, face.getCentreX(), face.getCentreY(),
                                       faceCentreColour.withAlpha ((juce::uint8) 0), face.getCentreX(), face.getY(),
                                       true);
    faceGradient.addColour (faceEdgeStop, faceEdgeColour);
    g.setGradientFill (faceGradient);
    g.fillEllipse (face);

    // The body is shaded again on top of the face, from clear at its top to alpha 0xa5 at its
    // bottom.
    g.setGradientFill (juce::ColourGradient (bodyColour.withAlpha ((juce::uint8) 0), 0.0f, body.getY(),
                                             bodyColour.withAlpha (bodyShadeAlpha), 0.0f, body.getBottom(), false));
    g.fillEllipse (body);

    // A disabled knob stops here, so no marker shows the value.
    if (! isEnabled())
        return;

    const auto centre = body.getCentre();
    // The rotation is about the body centre. markerAngle gives -2.5 rad at 0, 0 at 0.5 and +2.5
    // rad at 1. The transform stays on `g`, but only the marker is drawn after it.
    g.addTransform (juce::AffineTransform::rotation (markerAngle (value), centre.x, centre.y));
    g.setColour (palette::foreground);
    // The marker is drawn upright, centred horizontally, 15 px below the body's top, and is then
    // turned by the transform.
    g.fillRoundedRectangle (centre.x - markerWidth / 2.0f, body.getY() + markerOffsetFromTop,
                            markerWidth, markerHeight, markerCorner);
}
