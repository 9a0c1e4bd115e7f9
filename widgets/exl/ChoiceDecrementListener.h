#pragma once

#include "widgets/exl/MouseClickListener.h"
#include "widgets/exl/ParameterHandler.h"

namespace exl
{
/** Moves a choice parameter to the previous index on a left click of the component. */
class ChoiceDecrementListener
{
public:
    ChoiceDecrementListener (juce::Component* component, juce::RangedAudioParameter* parameter, bool wrap);

    /** The click listener attached to the component. */
    MouseClickListener& getClickListener() noexcept { return clickListener; }

private:
    ParameterHandler handler;
    MouseClickListener clickListener;

    JUCE_DECLARE_NON_COPYABLE (ChoiceDecrementListener)
};
} // namespace exl
