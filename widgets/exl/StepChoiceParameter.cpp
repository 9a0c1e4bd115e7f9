/*
 * Steps a choice parameter's value by a whole delta, wrapping or clamping at its range's ends; a
 * left click makes one step inside its own gesture.
 */
#include "widgets/exl/StepChoiceParameter.h"

#include <algorithm>
#include <cmath>

namespace exl
{
void stepChoiceParameter (IParameterGesture& gesture, int delta, bool wrap)
{
    const auto range = gesture.getRange();
    auto value = gesture.getValue() + (float) delta;

    if (wrap)
    {
        const auto count = std::max (range.end, range.start) - range.start + 1.0f;
        // Range 0..3 gives count 4, so stepping 0 by -1 gives fmod(3, 4) = 3.
        value = std::fmod (value + count, count);
    }

    value = range.snapToLegalValue (value);
    gesture.setValue ((float) (int) value);
}

void stepChoiceParameterOnLeftClick (IParameterGesture& gesture, const juce::ModifierKeys& mods, int delta, bool wrap)
{
    if (! mods.isLeftButtonDown())
        return;

    gesture.beginGesture();
    stepChoiceParameter (gesture, delta, wrap);
    gesture.endGesture();
}
} // namespace exl
