/*
 * Passes each click of the component, with a step of +1 and the wrap flag, to
 * stepChoiceParameterOnLeftClick together with this object's handler.
 */
#include "widgets/exl/ChoiceIncrementListener.h"

#include "widgets/exl/StepChoiceParameter.h"

namespace exl
{
ChoiceIncrementListener::ChoiceIncrementListener (juce::Component* component, juce::RangedAudioParameter* parameter, bool wrap)
    : handler (parameter), clickListener (*component)
{
    clickListener.onClick = [this, wrap] (const juce::ModifierKeys& mods) { stepChoiceParameterOnLeftClick (handler, mods, +1, wrap); };
}
} // namespace exl
