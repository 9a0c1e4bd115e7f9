/*
 * Supplies the text conversions that ParameterCreationHandler binds to bool parameters when a
 * declaration gives none, and reports a single step to hosts.
 */
#include "core/exl/BoolParameter.h"

namespace exl
{

juce::String BoolParameter::boolToText (const Parameter&, float normalisedValue)
{
    return normalisedValue > 0.5f ? "true" : "false";
}

float BoolParameter::boolFromText (const Parameter&, const juce::String& text)
{
    return text == "true" ? 1.0f : 0.0f;
}

int BoolParameter::getNumSteps() const { return 1; }

} // namespace exl
