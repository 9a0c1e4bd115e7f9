#pragma once

#include "widgets/exl/IPopupHost.h"

#include <memory>

namespace exl
{
/** Shows a short text in a popup next to a component once the pointer has rested on it for
    half a second; the popup closes when the pointer leaves both the component and the popup, or
    on a press outside the popup.

    The popup host is the nearest ancestor of the component that is an exl::PopupHost; without
    one no tooltip is ever shown. A press or wheel turn on the component suppresses the tooltip
    until the pointer has left it. The component must outlive the tooltip. Message thread only.
*/
class MouseHoverTooltip
{
public:
    /** How long the pointer must rest before the tooltip opens, in ms. */
    static constexpr int restTimeMs = 500;

    /** Height of the tooltip popup in pixels. */
    static constexpr int popupHeight = 40;

    /** Attaches the tooltip to the target (and its nested children). */
    MouseHoverTooltip (juce::Component& target, const juce::String& text, PopupAlignment alignment);

    /** Stops listening and closes an open tooltip (deferred, through the popup host). */
    virtual ~MouseHoverTooltip();

    /** Makes the popup's content; by default a semi-transparent black box with white text. */
    virtual std::unique_ptr<juce::Component> createTooltipComponent (const juce::String& text);

    /** Width of the popup for a text, in pixels: the text's width at height 20, at least 100,
        plus 50.
    */
    static int popupWidthFor (const juce::String& text);

private:
    class Impl;
    std::unique_ptr<Impl> impl;

    JUCE_DECLARE_NON_COPYABLE (MouseHoverTooltip)
};
} // namespace exl
