/*
 * Sets a parameter to the plain value of a fixed index on each completed left click of the
 * component, as one change gesture.
 */
#include "widgets/exl/ChoiceSetListener.h"

namespace exl
{
ChoiceSetListener::ChoiceSetListener (juce::Component* component, juce::RangedAudioParameter* parameter, int index)
    : handler (parameter), clickListener (*component)
{
    clickListener.onClick = [this, index] (const juce::ModifierKeys& mods)
    {
        if (! mods.isLeftButtonDown())
            return;

        handler.beginGesture();
        // Plain units: setValue normalises the index through the parameter's range.
        handler.setValue ((float) index);
        handler.endGesture();
    };
}
} // namespace exl
