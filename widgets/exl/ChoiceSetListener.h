#pragma once

#include "widgets/exl/MouseClickListener.h"
#include "widgets/exl/ParameterHandler.h"

namespace exl
{
/** Sets a choice parameter to one index on a left click of the component. */
class ChoiceSetListener
{
public:
    ChoiceSetListener (juce::Component* component, juce::RangedAudioParameter* parameter, int index);

    /** The click listener attached to the component. */
    MouseClickListener& getClickListener() noexcept { return clickListener; }

private:
    ParameterHandler handler;
    MouseClickListener clickListener;

    JUCE_DECLARE_NON_COPYABLE (ChoiceSetListener)
};
} // namespace exl
