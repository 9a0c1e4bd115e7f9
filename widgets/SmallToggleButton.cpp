/*
 * Paints a captioned box toggle whose fill and text colours depend on enablement, value and hover.
 * The caption is the parameter's name.
 */
#include "widgets/SmallToggleButton.h"

#include "editor/Style.h"

namespace
{
constexpr int maximumNameLength = 1000;
constexpr float boxCornerSize = 5.0f;
// Dims a disabled caption to 10/13 of its brightness.
constexpr float disabledTextFactor = 0.7692308f;

juce::Colour dimmed (juce::Colour colour)
{
    // Each colour channel is scaled and truncated, e.g. 255 becomes 196; alpha is kept.
    const auto scale = [] (juce::uint8 component) { return (juce::uint8) ((float) component * disabledTextFactor); };
    return juce::Colour (scale (colour.getRed()), scale (colour.getGreen()), scale (colour.getBlue()), colour.getAlpha());
}
} // namespace

SmallToggleButton::SmallToggleButton (IComponentData& data, const juce::Identifier& id) : AttachedToggleButton (data, id)
{
    if (auto* parameter = data.getParameter (id))
        caption = parameter->getName (maximumNameLength);
}

SmallToggleButton::~SmallToggleButton() = default;

void SmallToggleButton::paintValue (juce::Graphics& g, bool on)
{
    const auto disabled = ! isEnabled();

    // Dark text only when on and enabled; the dimming is applied afterwards to any disabled
    // colour.
    auto textColour = on && ! disabled ? palette::controlBackground : palette::text;
    if (disabled)
        textColour = dimmed (textColour);

    // The fill starts fully transparent, so an idle off button shows only its text.
    auto fillColour = palette::controlBackground.withAlpha ((juce::uint8) 0);
    // Disabled wins over on, and on wins over hover.
    if (disabled)
        fillColour = palette::disabledOverlay;
    else if (on)
        fillColour = palette::text;
    else if (isMouseOverOrDragging (true))
        fillColour = palette::hoverOverlay;

    g.setColour (fillColour);
    g.fillRoundedRectangle (getLocalBounds().toFloat(), boxCornerSize);
    g.setColour (textColour);
    drawBoxText (g, caption, getLocalBounds(), juce::Justification::centred);
}
