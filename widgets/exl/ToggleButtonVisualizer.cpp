/*
 * Paints an on/off value as a rounded box, accent-coloured when on and offColour when off, with a
 * black label.
 */
#include "widgets/exl/ToggleButtonVisualizer.h"

#include "widgets/exl/UiIdentifiers.h"

namespace exl
{
const juce::Colour ToggleButtonVisualizer::offColour { 0xff642a2e };

namespace
{
constexpr float cornerSize = 5.0f;
}

void ToggleButtonVisualizer::paintValue (juce::Graphics& g, juce::var value)
{
    // The var's bool conversion decides the state, so subclasses can override just the bool
    // painter.
    paintValue (g, static_cast<bool> (value));
}

void ToggleButtonVisualizer::paintValue (juce::Graphics& g, bool on)
{
    const auto bounds = getLocalBounds();
    g.setColour (on ? accentColour : offColour);
    g.fillRoundedRectangle (bounds.toFloat(), cornerSize);
    g.setColour (juce::Colour (0xff000000));
    g.drawText (on ? "On" : "Off", bounds, juce::Justification::centred, true);
}
} // namespace exl
