/*
 * Holds the editor's shared colours and a few stateless drawing helpers: an inner-shadow factory,
 * a text drawer, the cut-filter slope glyph, a gradient panel fill and the trapezoid outline. Each
 * helper takes its Graphics or size from the caller and keeps nothing between calls. The helpers
 * that change the transform or font wrap their work in a ScopedSaveState, so the caller's Graphics
 * comes back as it was. The anonymous-namespace constants fix sizes that the header's descriptions
 * rely on.
 */
#include "editor/Style.h"

namespace palette
{
const juce::Colour foreground { 0xffc1c1c1 };
const juce::Colour foregroundDim { 0xccc1c1c1 };
const juce::Colour controlBackground { 0xff272727 };
const juce::Colour shadow { 0xff545454 };
const juce::Colour text { 0xffc1c1c1 };
const juce::Colour hoverOverlay { 0x33c1c1c1 };
const juce::Colour disabledOverlay { 0x33000000 }; // black at alpha 0x33; a literal, not Colours::black, for static-initialisation order
const juce::Colour accent { 0xffbe5c5c };
const juce::Colour accentDim { 0xff997272 };
const juce::Colour panel { 0xbf000000 };
} // namespace palette

namespace
{
constexpr int innerShadowRadius = 6;
constexpr juce::uint8 halfAlpha = 0x80;
constexpr float boxTextHeight = 18.0f;
constexpr float panelCornerSize = 5.0f;
} // namespace

blur::InnerShadow makeInnerShadow (int kind)
{
    // Only kind 1 gets the tinted shadow; any other value, not just 0, falls through to opaque
    // black.
    if (kind == 1)
        return blur::InnerShadow (palette::shadow.withAlpha (halfAlpha), innerShadowRadius, { 0, 0 }, 0);

    return blur::InnerShadow (juce::Colours::black, innerShadowRadius, { 0, 0 }, 0);
}

void drawBoxText (juce::Graphics& g, const juce::String& text, const juce::Rectangle<int>& area,
                  const juce::Justification& justification)
{
    // Undoes the one-unit shift and the font change when the function returns, so later drawing on
    // the same Graphics is unaffected.
    juce::Graphics::ScopedSaveState saved (g);
    // The typeface sits low in its line; one unit up centres it optically.
    g.addTransform (juce::AffineTransform::translation (0.0f, -1.0f));
    g.setFont (boxTextHeight);
    // The trailing true tells drawText to end the text with an ellipsis when it does not fit the
    // area.
    g.drawText (text, area.toFloat(), justification, true);
}

void drawSteepnessIcon (juce::Graphics& g, const juce::Rectangle<int>& area, float steepness, bool mirrored)
{
    constexpr int sideInset = 2;
    constexpr int verticalInset = 5;
    constexpr float cornerRadius = 5.0f;
    constexpr float strokeThickness = 2.0f;
    constexpr juce::uint8 fillAlpha = 0x40;

    juce::Graphics::ScopedSaveState saved (g);

    // The flip about the area's height followed by a half turn about its centre maps x to 2·cx −
    // x, which reverses the slope left to right.
    if (mirrored)
    {
        const auto cx = (float) area.getX() + (float) area.getWidth() / 2.0f;
        const auto cy = (float) area.getY() + (float) area.getHeight() / 2.0f;
        g.addTransform (juce::AffineTransform::verticalFlip ((float) area.getHeight())
                            .followedBy (juce::AffineTransform::rotation (juce::MathConstants<float>::pi, cx, cy)));
    }

    g.setColour (palette::text);

    // Centres a square of the shorter side in the area; for example, a 40 x 30 area at the origin
    // gives a 30-unit square at x 5.
    const auto side = juce::jmin (area.getWidth(), area.getHeight());
    const juce::Rectangle<int> square (area.getX() + (area.getWidth() - side) / 2,
                                       area.getY() + (area.getHeight() - side) / 2, side, side);
    // The jmax calls keep the inner box from having a negative size in tiny areas; a 30-unit
    // square gives a 26 x 20 inner box.
    const juce::Rectangle<int> inner (square.getX() + sideInset, square.getY() + verticalInset,
                                      juce::jmax (0, side - 2 * sideInset), juce::jmax (0, side - 2 * verticalInset));
    const auto left = (float) inner.getX();
    const auto top = (float) inner.getY();
    const auto innerWidth = (float) inner.getWidth();
    const auto innerHeight = (float) inner.getHeight();

    // The knee runs linearly from 0.25 to 0.8 of the inner width, and a larger steepness picks a
    // smaller knee. With a width of 26, steepness 0.5 gives a knee of 13.65, so the flat top ends
    // 12.35 units from the left.
    const juce::NormalisableRange<float> kneeRange (0.25f * innerWidth, innerWidth / 1.25f);
    const auto knee = kneeRange.convertFrom0to1 (1.0f - steepness);

    juce::Path slope;
    slope.startNewSubPath (left, top);
    slope.lineTo (left + innerWidth - knee, top);
    slope.lineTo (left + innerWidth, top + innerHeight);

    // Only the open top-and-slope line is stroked, with its corners rounded to radius 5.
    g.strokePath (slope.createPathWithRoundedCorners (cornerRadius),
                  juce::PathStrokeType (strokeThickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));

    // The fill reuses the unrounded path and closes it along the bottom and left edge, so the
    // shaded area sits under the stroked line.
    slope.lineTo (left, top + innerHeight);
    slope.closeSubPath();
    g.setColour (palette::text.withAlpha (fillAlpha));
    g.fillPath (slope);
}

void fillPanelGradient (juce::Graphics& g, const juce::Rectangle<float>& area)
{
    // Both ends of the gradient sit at x 0, so it shades vertically only. The top colour is the
    // panel colour forced to full alpha, and the bottom keeps the panel colour's own alpha.
    g.setGradientFill (juce::ColourGradient (palette::panel.withAlpha (1.0f), 0.0f, area.getY(), palette::panel, 0.0f,
                                             area.getBottom(), false));
    g.fillRoundedRectangle (area, panelCornerSize);
}

juce::Path makeTrapezoidOutline (int width, int height)
{
    constexpr int insetDivisor = 6;
    constexpr float cornerRadius = 25.0f;

    // The inset uses integer division. For example, a 1000 x 200 outline gives an inset of 33 and
    // a top edge from 33 to 967.
    const auto inset = height / insetDivisor;
    // Clamping the inner length at 0 keeps the top edge from running backwards when the width is
    // under twice the inset.
    const auto inner = std::max (0, width - 2 * inset);

    juce::Path outline;
    outline.startNewSubPath (0.0f, (float) height);
    outline.lineTo ((float) inset, 0.0f);
    outline.lineTo ((float) (inset + inner), 0.0f);
    outline.lineTo ((float) width, (float) height);
    return outline.createPathWithRoundedCorners (cornerRadius);
}
