/*
 * Draws the knob from a disc path rebuilt on each resize, with a drop shadow, then rotates the
 * canvas by the value and draws a pointer mark.
 */
#include "widgets/GlobalControlsSlider.h"

#include "editor/Style.h"

namespace
{
constexpr int knobInset = 6;
constexpr int shadowRadius = 6;
constexpr juce::uint8 shadowAlpha = 0x80;
constexpr float rotationRangeRadians = 5.0f;
constexpr float markWidth = 7.0f;
constexpr float markHeight = 12.0f;
constexpr float markLift = 10.0f;
constexpr float markCornerSize = 3.0f;
} // namespace

// The shadow is half-opaque black, radius 6, with no offset.
GlobalControlsSlider::GlobalControlsSlider (IComponentData& data, const juce::Identifier& id)
    : AttachedSlider (data, id), shadow (juce::Colours::black.withAlpha (shadowAlpha), shadowRadius, { 0, 0 }, 0)
{
}

GlobalControlsSlider::~GlobalControlsSlider() = default;

void GlobalControlsSlider::resized()
{
    const auto side = juce::jmin (getWidth(), getHeight());
    // Example: 100 by 80 gives side 80, a square at (10, 0), reduced by 6 to 68 by 68 at (16, 6).
    const auto knob = juce::Rectangle<int> ((getWidth() - side) / 2, (getHeight() - side) / 2, side, side).reduced (knobInset);

    // paintValue reuses this path, so it is valid only after the first resize.
    outline.clear();
    outline.addEllipse (knob.toFloat());
}

void GlobalControlsSlider::paintValue (juce::Graphics& g, float value)
{
    shadow.render (g, outline);
    g.setColour (palette::foreground);
    g.fillPath (outline);

    // Value 0 maps to -2.5 rad, 0.5 to 0 and 1 to +2.5 rad, about the component centre found by
    // integer halving.
    g.addTransform (juce::AffineTransform::rotation (value * rotationRangeRadians - rotationRangeRadians / 2.0f,
                                                     (float) (getWidth() / 2), (float) (getHeight() / 2)));
    g.setColour (palette::shadow);
    // The mark is centred horizontally with its centre 10 units above the component centre, before
    // rotation.
    g.fillRoundedRectangle ({ ((float) getWidth() - markWidth) / 2.0f, ((float) getHeight() - markHeight) / 2.0f - markLift,
                              markWidth, markHeight },
                            markCornerSize);
}
