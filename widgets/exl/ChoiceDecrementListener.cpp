/*
 * Attaches a click listener to the component that steps a choice parameter back by one. Each left
 * click is wrapped in its own change gesture through the handler, and the wrap flag is passed
 * along.
 */
#include "widgets/exl/ChoiceDecrementListener.h"

#include "widgets/exl/StepChoiceParameter.h"

namespace exl
{
namespace
{
void stepOnLeftClick (ParameterHandler& handler, const juce::ModifierKeys& mods, int delta, bool wrap)
{
    // Only left clicks step the parameter.
    if (! mods.isLeftButtonDown())
        return;

    handler.beginGesture();
    stepChoiceParameter (handler, delta, wrap);
    handler.endGesture();
}
} // namespace

ChoiceDecrementListener::ChoiceDecrementListener (juce::Component* component, juce::RangedAudioParameter* parameter, bool wrap)
    : handler (parameter), clickListener (*component)
{
    // The handler is a member of this listener, so the captured this keeps it reachable for the
    // listener's whole life.
    clickListener.onClick = [this, wrap] (const juce::ModifierKeys& mods) { stepOnLeftClick (handler, mods, -1, wrap); };
}
} // namespace exl
