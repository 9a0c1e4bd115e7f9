#pragma once

#include "core/exl/Parameter.h"

namespace exl
{

/** An on/off parameter on the range 0..1. The audio side reads any non-zero value as on; hosts see
    one step and a continuous (neither discrete nor boolean) parameter.
*/
class BoolParameter : public Parameter
{
public:
    using Parameter::Parameter;

    /** "true" above 0.5, otherwise "false" (0.5 itself is "false"). */
    static juce::String boolToText (const Parameter& parameter, float normalisedValue);

    /** 1 for exactly "true" (case-sensitive), otherwise 0. */
    static float boolFromText (const Parameter& parameter, const juce::String& text);

    int getNumSteps() const override;
};

} // namespace exl
