/*
 * Overrides the kit's tooltip factory so each tooltip created gets the text and alignment in a
 * TollomarHoverTooltip.
 */
#include "widgets/MultiTooltip.h"

#include "widgets/TollomarHoverTooltip.h"

std::unique_ptr<exl::MouseHoverTooltip> MultiTooltip::createTooltip (juce::Component& component, const juce::String& text,
                                                                     exl::PopupAlignment alignment)
{
    return std::make_unique<TollomarHoverTooltip> (component, text, alignment);
}
