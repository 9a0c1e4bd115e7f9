/*
 * Shows the parameter's label at the left and its value text at the right of one rounded box; the
 * value changes by dragging through the drag listener. The background marks the disabled and hover
 * states, and the text darkens while the box is disabled.
 */
#include "editor/AttachedTrackShiftCbx.h"

#include "editor/Style.h"
#include "widgets/IComponentData.h"

namespace
{
constexpr float boxCorner = 5.0f;
constexpr int textMargin = 5;
constexpr float disabledDarkening = 0.3f;
constexpr int valueTextLength = 100;
} // namespace

AttachedTrackShiftCbx::AttachedTrackShiftCbx (IComponentData& data, const juce::Identifier& id, bool semitoneShift)
    : exl::ValueVisualizerBase (data.getParameterValuesTree(), id),
      dragListener (*this, data.getParameter (id)),
      textParameter (data.getParameter (id)),
      semitone (semitoneShift)
{
}

AttachedTrackShiftCbx::~AttachedTrackShiftCbx() = default;

void AttachedTrackShiftCbx::enablementChanged()
{
    repaint();
}

juce::String AttachedTrackShiftCbx::getValueText (const juce::var& value) const
{
    // With no parameter the value text is empty, but the label is still drawn.
    if (textParameter == nullptr)
        return {};

    return textParameter->getText ((float) (double) value, valueTextLength);
}

void AttachedTrackShiftCbx::paintValue (juce::Graphics& g, juce::var value)
{
    const auto enabled = isEnabled();
    // The background is transparent by default.
    auto background = palette::controlBackground.withAlpha ((juce::uint8) 0);

    // The disabled overlay wins over hover.
    if (! enabled)
        background = palette::disabledOverlay;
    else if (isMouseOverOrDragging())
        background = palette::hoverOverlay;

    g.setColour (background);
    g.fillRoundedRectangle (getLocalBounds().toFloat(), boxCorner);

    g.setColour (enabled ? palette::text : palette::text.darker (disabledDarkening));

    // Both texts share one area inset 5 pixels from each side, so a narrow box can make them
    // overlap.
    const juce::Rectangle<int> textArea (textMargin, 0, std::max (0, getWidth() - 2 * textMargin), std::max (0, getHeight()));
    drawBoxText (g, getLabel(), textArea, juce::Justification::centredLeft);
    drawBoxText (g, getValueText (value), textArea, juce::Justification::centredRight);
}
