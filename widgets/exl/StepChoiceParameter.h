#pragma once

#include "widgets/exl/IParameterGesture.h"

namespace exl
{
/** Steps a choice parameter's index by delta in one call (the caller wraps it in a gesture).
    With wrap, one past the last option gives the first and one before the first the last;
    without, the index stays at the end it would pass.
*/
void stepChoiceParameter (IParameterGesture& gesture, int delta, bool wrap);

/** A click's step: with the left button down, steps by delta inside one gesture of its own;
    any other button does nothing.
*/
void stepChoiceParameterOnLeftClick (IParameterGesture& gesture, const juce::ModifierKeys& mods, int delta, bool wrap);
} // namespace exl
