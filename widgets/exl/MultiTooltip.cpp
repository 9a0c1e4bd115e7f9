/*
 * Owns one hover tooltip per added component, each placed below it; the virtual createTooltip lets
 * subclasses supply other tooltips.
 */
#include "widgets/exl/MultiTooltip.h"

namespace exl
{
MultiTooltip::MultiTooltip()
    : list (std::make_unique<List>())
{
}

MultiTooltip::~MultiTooltip()
{
    // Tooltips are reset front to back, in the order they were added, before the vector itself
    // goes.
    for (auto& tooltip : list->tooltips)
        tooltip.reset();

    list.reset();
}

void MultiTooltip::add (juce::Component& component, const juce::String& text)
{
    list->tooltips.push_back (createTooltip (component, text, PopupAlignment::below));
}

std::unique_ptr<MouseHoverTooltip> MultiTooltip::createTooltip (juce::Component& component,
                                                                const juce::String& text,
                                                                PopupAlignment alignment)
{
    return std::make_unique<MouseHoverTooltip> (component, text, alignment);
}
} // namespace exl
