#pragma once

#include "widgets/exl/MultiTooltip.h"

/** A panel's hover tooltips in the plug-in's look (each a TollomarHoverTooltip). */
class MultiTooltip : public exl::MultiTooltip
{
public:
    std::unique_ptr<exl::MouseHoverTooltip> createTooltip (juce::Component& component, const juce::String& text,
                                                           exl::PopupAlignment alignment) override;
};
