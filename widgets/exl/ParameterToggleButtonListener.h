#pragma once

#include "widgets/exl/ParameterHandler.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace exl
{
/** Flips a two-state parameter (above 0.5 becomes 0, else 1) on a left-button release of a press
    on the component, wherever the pointer is released. Ignored while the component is disabled.
*/
class ParameterToggleButtonListener : public juce::MouseListener
{
public:
    /** Attaches itself to the component, which must outlive it. */
    ParameterToggleButtonListener (juce::Component& componentToAttachTo, juce::RangedAudioParameter* parameter);

    ~ParameterToggleButtonListener() override;

    void mouseUp (const juce::MouseEvent& event) override;

private:
    ParameterHandler handler;
    juce::Component::SafePointer<juce::Component> component;

    JUCE_DECLARE_NON_COPYABLE (ParameterToggleButtonListener)
};
} // namespace exl
