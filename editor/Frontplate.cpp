/*
 * Paints the lower plate as a buffered image that takes no clicks. paint() stacks, in order: the
 * gradient-filled trapezoid, the SVG artwork enlarged by a small margin, and the drips under the X
 * and Y knobs of both slider panels. Then come the blurred highlight and rim shading, and finally
 * a black mask outside the outline that hides whatever spilled over it. drawDrips converts each
 * knob's centre from its panel's coordinates to the plate's coordinates.
 */
#include "editor/Frontplate.h"

#include "editor/Style.h"
#include "widgets/AttachedSlider.h"

#include <BinaryData.h>

namespace
{
constexpr int rimBlurRadius = 20;
constexpr float outlineCornerRadius = 25.0f;
// The trapezoid's bottom edge is set in by height / 6 at each side.
constexpr int trapezoidInsetDivisor = 6;
constexpr float darkerAmount = 0.3f;
// The artwork is drawn this many pixels beyond each edge. The black mask is built on the same
// enlarged rectangle.
constexpr int artworkMargin = 2;
constexpr int dripWidth = 100;
constexpr int dripHeight = 300;
constexpr float rimOuterScale = 2.0f;
constexpr float rimInnerScaleX = 0.99f;
constexpr float rimInnerScaleY = 0.96f;
constexpr juce::uint8 highlightAlpha = 0x80;
constexpr juce::uint8 rimShadeAlpha = 0xb2;
constexpr float highlightSideGap = 50.0f;
// Knobs per slider panel that get a drip.
constexpr int knobsPerPanel = 2; // X and Y
} // namespace

Frontplate::Frontplate (juce::Component* left, juce::Component* right)
    : plateDrawable (BinaryData::front_plate_svg),
      rimBlur (rimBlurRadius),
      leftSliders (left),
      rightSliders (right),
      dripDrawable (BinaryData::slider_drip_svg)
{
    // The plate is rendered to a cached image and repainted only when invalidated. Neither it nor
    // any child takes mouse clicks, so the controls it is drawn under or over stay usable.
    setBufferedToImage (true);
    setInterceptsMouseClicks (false, false);
}

Frontplate::~Frontplate() = default;

juce::Path Frontplate::createOutline (int width, int height)
{
    // Worked numbers for 600 x 300: inset=50, so the bottom edge runs from (50,300) to (550,300).
    const auto inset = height / trapezoidInsetDivisor;
    const auto inner = juce::jmax (0, width - 2 * inset);
    const auto bottom = (float) juce::jmax (0, height);

    juce::Path path;
    path.startNewSubPath (0.0f, 0.0f);
    path.lineTo ((float) inset, bottom);
    path.lineTo ((float) (inset + inner), bottom);
    path.lineTo ((float) width, 0.0f);
    // Rounded before the path is closed, so only the two bottom corners, the ones between
    // segments, get rounded. The closing top edge joins at sharp corners.
    path = path.createPathWithRoundedCorners (outlineCornerRadius);
    path.closeSubPath();
    return path;
}

void Frontplate::paint (juce::Graphics& g)
{
    const auto w = getWidth();
    const auto h = getHeight();
    auto platePath = createOutline (w, h);

    g.setGradientFill (juce::ColourGradient (palette::foreground, 0.0f, 0.0f, palette::foreground.darker (darkerAmount), 0.0f,
                                             (float) h, false));
    g.fillPath (platePath);

    const juce::Rectangle<float> withMargin ((float) -artworkMargin, (float) -artworkMargin,
                                             (float) juce::jmax (0, w + 2 * artworkMargin),
                                             (float) juce::jmax (0, h + 2 * artworkMargin));

    // Artwork that failed to load is skipped, and the plate keeps just its gradient.
    if (plateDrawable.drawable != nullptr)
        plateDrawable.drawable->drawWithin (g, withMargin, juce::RectanglePlacement::centred, 1.0f);

    drawDrips (g, leftSliders);
    drawDrips (g, rightSliders);

    // Skipped at zero size, since the shading image needs a positive width and height.
    if (w > 0 && h > 0)
    {
        const auto pivotX = (float) (w / 2);
        auto outer = platePath;
        // Both copies are scaled about the top centre. The outer copy is twice the size and the
        // inner copy slightly smaller. Filled with even-odd winding, the ring covers everything
        // between the inner copy and the outer copy, including the band just inside the plate's
        // edge.
        outer.applyTransform (juce::AffineTransform::scale (rimOuterScale, rimOuterScale, pivotX, 0.0f));
        auto inner = platePath;
        inner.applyTransform (juce::AffineTransform::scale (rimInnerScaleX, rimInnerScaleY, pivotX, 0.0f));
        auto ring = outer;
        ring.addPath (inner);
        ring.setUsingNonZeroWinding (false);

        juce::Image shading (juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
        {
            juce::Graphics sg (shading);
            sg.setColour (juce::Colours::white.withAlpha (highlightAlpha));
            const auto highlightWidth = (float) w - highlightSideGap;
            // A 2 px tall ellipse centred on y 0, 50 px narrower than the plate, so only its lower
            // half lands in the image. Blurring turns it into a soft top highlight.
            sg.fillEllipse ((float) w / 2.0f - 0.5f * highlightWidth, -1.0f, highlightWidth, 2.0f);
            sg.setColour (juce::Colours::black.withAlpha (rimShadeAlpha));
            sg.fillPath (ring);
        }

        const auto& blurred = rimBlur.render (shading);
        // The blurred image is drawn only if the blur produced a valid one.
        if (blurred.isValid())
            g.drawImage (blurred, { 0.0f, 0.0f, (float) w, (float) h }, juce::RectanglePlacement::stretchToFit);
    }

    // Adding the enlarged rectangle and switching to even-odd winding turns the outline into a
    // frame. The fill below blackens everything outside the trapezoid, including the artwork's
    // margin and the outer rim shading.
    platePath.addRectangle (withMargin);
    platePath.setUsingNonZeroWinding (false);
    g.setColour (juce::Colours::black);
    g.fillPath (platePath);
}

void Frontplate::drawDrips (juce::Graphics& g, juce::Component* sliders)
{
    // Does nothing for a null panel or for drip artwork that failed to load.
    if (sliders == nullptr || dripDrawable.drawable == nullptr)
        return;

    const auto panel = sliders->getBoundsInParent();
    int knobsDrawn = 0;

    // The panel's captions sit between its knobs, so its first two children are not both knobs.
    for (auto* child : sliders->getChildren())
    {
        if (knobsDrawn == knobsPerPanel)
            break;

        // Non-knob children, such as the captions, are skipped without counting.
        if (dynamic_cast<AttachedSlider*> (child) == nullptr)
            continue;

        ++knobsDrawn;
        const auto knob = child->getBoundsInParent();
        const auto cx = panel.getX() + knob.getX() + knob.getWidth() / 2 - getX();
        const auto cy = panel.getY() + knob.getY() + knob.getHeight() / 2 - getY();
        // The drip is 100 x 300, centred on the knob horizontally, with its top edge at the knob's
        // centre. Example: a 137 px knob at (10,20) in a panel at (0,400), with the plate at
        // (0,350), gives cx=78 and cy=138, so the drip box is (28,138,100,300).
        dripDrawable.drawable->drawWithin (g, juce::Rectangle<int> (cx - dripWidth / 2, cy, dripWidth, dripHeight).toFloat(),
                                           juce::RectanglePlacement::centred, 1.0f);
    }
}
