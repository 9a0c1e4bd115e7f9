/*
 * Draws the Enable toggle: a rounded outline filled and given an inner shadow, with a pad inset 5
 * px whose colour shows the on state.
 */
#include "editor/EnableButton.h"

#include "editor/Style.h"

namespace
{
constexpr float outlineCorner = 10.0f;
constexpr int padInset = 5;
constexpr float padCorner = 5.0f;
// Style selector passed to makeInnerShadow.
constexpr int headerShadowKind = 1;
} // namespace

EnableButton::EnableButton (IComponentData& data, const juce::Identifier& id)
    : AttachedToggleButton (data, id),
      shadow (makeInnerShadow (headerShadowKind))
{
}

EnableButton::~EnableButton() = default;

void EnableButton::resized()
{
    // The outline is rebuilt on each resize, so paintValue can reuse it without making a path on
    // every repaint.
    outline.clear();
    outline.addRoundedRectangle (0.0f, 0.0f, (float) getWidth(), (float) getHeight(), outlineCorner);
}

void EnableButton::paintValue (juce::Graphics& g, bool on)
{
    g.setColour (palette::foregroundDim);
    g.fillPath (outline);
    shadow.render (g, outline);

    // The pad is drawn after the shadow, so the shadow never darkens the pad.
    g.setColour (on ? palette::accent : palette::accentDim);
    g.fillRoundedRectangle ((float) padInset, (float) padInset,
                            (float) std::max (0, getWidth() - 2 * padInset),
                            (float) std::max (0, getHeight() - 2 * padInset), padCorner);
}
