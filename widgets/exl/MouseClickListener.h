#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace exl
{
/** Calls onClick when a press on the component (or a nested child) is released inside the
    component. Ignored while the component is disabled.
*/
class MouseClickListener : public juce::MouseListener
{
public:
    /** Attaches itself to the component, which must outlive it. */
    explicit MouseClickListener (juce::Component& componentToAttachTo);

    ~MouseClickListener() override;

    void mouseUp (const juce::MouseEvent& event) override;

    /** Receives the modifiers of the release, which still tell the released button. */
    std::function<void (const juce::ModifierKeys&)> onClick;

private:
    juce::Component::SafePointer<juce::Component> component;

    JUCE_DECLARE_NON_COPYABLE (MouseClickListener)
};
} // namespace exl
