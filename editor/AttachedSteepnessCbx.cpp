/*
 * Draws the slope glyph for the watched parameter's value, with a hover overlay while enabled. A
 * left click opens a fixed-size popup, centred on the box, that holds a SteepnessSelector for the
 * same parameter.
 */
#include "editor/AttachedSteepnessCbx.h"

#include "editor/SteepnessSelector.h"
#include "editor/Style.h"
#include "widgets/IComponentData.h"

namespace
{
constexpr float boxCorner = 5.0f;
const juce::Identifier lowCutSteepnessId ("SteepnessA");
} // namespace

AttachedSteepnessCbx::AttachedSteepnessCbx (IComponentData& data, const juce::Identifier& id)
    : exl::ValueVisualizerBase (data.getParameterValuesTree(), id),
      popup (&data.getPopupHost()),
      mirrored (id == lowCutSteepnessId)
{
    clickListener.onClick = [this, &data, id] (const juce::ModifierKeys& mods) { openSelector (data, id, mods); };
}

AttachedSteepnessCbx::~AttachedSteepnessCbx() = default;

void AttachedSteepnessCbx::enablementChanged()
{
    // The hover overlay depends on isEnabled(), so a change in enablement needs a repaint.
    repaint();
}

void AttachedSteepnessCbx::openSelector (IComponentData& data, const juce::Identifier& id, const juce::ModifierKeys& mods)
{
    // Needs a left click and a popup host, and skips the click while this box's popup is already
    // open.
    if (! mods.isLeftButtonDown() || popup.getHost() == nullptr || popup.exists())
        return;

    popup.createPopup();
    popup.setContentComponent (std::make_unique<SteepnessSelector> (data, id, popup));
    popup.setAlignment (exl::PopupAlignment::centred);
    popup.setRelativeComponent (*this, true);
    popup.setSize (popupWidth, popupHeight);
    popup.show();
}

void AttachedSteepnessCbx::paintValue (juce::Graphics& g, juce::var value)
{
    if (isEnabled() && isMouseOver (true))
    {
        g.setColour (palette::hoverOverlay);
        g.fillRoundedRectangle (getLocalBounds().toFloat(), boxCorner);
    }

    // The var goes through double to float before the glyph is drawn.
    drawSteepnessIcon (g, getLocalBounds(), (float) (double) value, mirrored);
}
