#pragma once

#include "widgets/exl/MouseHoverTooltip.h"

#include <vector>

namespace exl
{
/** The hover tooltips of a whole panel, each shown below its component. */
class MultiTooltip
{
public:
    MultiTooltip();

    /** Destroys the tooltips in the order they were added. */
    virtual ~MultiTooltip();

    /** Gives the component a tooltip; the component must outlive this object. */
    void add (juce::Component& component, const juce::String& text);

    /** Makes one tooltip; by default an exl::MouseHoverTooltip. */
    virtual std::unique_ptr<MouseHoverTooltip> createTooltip (juce::Component& component,
                                                              const juce::String& text,
                                                              PopupAlignment alignment);

private:
    struct List
    {
        std::vector<std::unique_ptr<MouseHoverTooltip>> tooltips;
    };

    std::unique_ptr<List> list;

    JUCE_DECLARE_NON_COPYABLE (MultiTooltip)
};
} // namespace exl
