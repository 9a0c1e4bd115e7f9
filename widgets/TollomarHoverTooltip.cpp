/*
 * Creates each tooltip's content as a Tooltip component, which paints its text centred on a
 * rounded panel box.
 */
#include "widgets/TollomarHoverTooltip.h"

#include "editor/Style.h"

namespace
{
constexpr float tooltipCornerSize = 5.0f;
} // namespace

// The base class calls this for each tooltip it opens.
std::unique_ptr<juce::Component> TollomarHoverTooltip::createTooltipComponent (const juce::String& text)
{
    return std::make_unique<Tooltip> (text);
}

void TollomarHoverTooltip::Tooltip::paint (juce::Graphics& g)
{
    g.setColour (palette::panel);
    g.fillRoundedRectangle (getLocalBounds().toFloat(), tooltipCornerSize);
    g.setColour (palette::text);
    drawBoxText (g, text, getLocalBounds(), juce::Justification::centred);
}
