#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace exl
{
/** Repaints its component on every mouse event of it or its nested children, for hover and
    press feedback. Meant as a member of the component it repaints.
*/
class MouseEventRepaint : public juce::MouseListener
{
public:
    explicit MouseEventRepaint (juce::Component& componentToRepaint);
    ~MouseEventRepaint() override;

    void mouseMove (const juce::MouseEvent&) override { repaintComponent(); }
    void mouseEnter (const juce::MouseEvent&) override { repaintComponent(); }
    void mouseExit (const juce::MouseEvent&) override { repaintComponent(); }
    void mouseDown (const juce::MouseEvent&) override { repaintComponent(); }
    void mouseDrag (const juce::MouseEvent&) override { repaintComponent(); }
    void mouseUp (const juce::MouseEvent&) override { repaintComponent(); }
    void mouseDoubleClick (const juce::MouseEvent&) override { repaintComponent(); }
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override { repaintComponent(); }

private:
    void repaintComponent();

    juce::Component::SafePointer<juce::Component> component;

    JUCE_DECLARE_NON_COPYABLE (MouseEventRepaint)
};
} // namespace exl
