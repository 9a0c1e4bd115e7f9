/*
 * Toggles a parameter on each left-button release of a press on the component or its nested
 * children, as one change gesture.
 */
#include "widgets/exl/ParameterToggleButtonListener.h"

namespace exl
{
ParameterToggleButtonListener::ParameterToggleButtonListener (juce::Component& componentToAttachTo,
                                                              juce::RangedAudioParameter* parameter)
    : handler (parameter), component (&componentToAttachTo)
{
    componentToAttachTo.addMouseListener (this, true);
}

ParameterToggleButtonListener::~ParameterToggleButtonListener()
{
    if (component != nullptr)
        component->removeMouseListener (this);
}

void ParameterToggleButtonListener::mouseUp (const juce::MouseEvent& event)
{
    if (component == nullptr || ! component->isEnabled() || ! event.mods.isLeftButtonDown())
        return;

    handler.beginGesture();
    // Threshold 0.5 on the normalised value: 0.7 becomes 0, while 0.5 and below become 1.
    handler.setNormalised (handler.getNormalised() > 0.5f ? 0.0f : 1.0f);
    handler.endGesture();
}
} // namespace exl
