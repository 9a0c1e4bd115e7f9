#pragma once

#include "widgets/exl/MouseHoverTooltip.h"

/** The kit's hover tooltip in the plug-in's look: the text in palette::text on a rounded
    palette::panel box. */
class TollomarHoverTooltip : public exl::MouseHoverTooltip
{
public:
    using exl::MouseHoverTooltip::MouseHoverTooltip;

    std::unique_ptr<juce::Component> createTooltipComponent (const juce::String& text) override;

    /** The content of an open tooltip. */
    class Tooltip : public juce::Component
    {
    public:
        explicit Tooltip (const juce::String& textToShow) : text (textToShow) {}
        void paint (juce::Graphics& g) override;
        const juce::String& getText() const noexcept { return text; }

    private:
        juce::String text;
    };
};
