#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace exl
{
/** The look of a choice selector: its background and each option button. */
class IChoiceSelectorPaint
{
public:
    virtual ~IChoiceSelectorPaint() = default;

    /** Draws behind the option buttons, over the selector's local bounds. */
    virtual void paintBackground (juce::Graphics& g, juce::Rectangle<float> bounds) = 0;

    /** Draws one option button over its local bounds. */
    virtual void paintOption (juce::Graphics& g, juce::Rectangle<float> bounds, const juce::String& text,
                              bool hovered, bool selected) = 0;
};
} // namespace exl
