/*
 * Forwards reads and writes to a parameter, converting plain values through its range, and counts
 * nested gestures so only the outermost begin and end reach the parameter; with a null parameter
 * every call is inert.
 */
#include "widgets/exl/ParameterHandler.h"

namespace exl
{
ParameterHandler::ParameterHandler (juce::RangedAudioParameter* parameterToChange) noexcept
    : parameter (parameterToChange)
{
}

void ParameterHandler::beginGesture()
{
    if (gestureCount == 0 && parameter != nullptr)
        parameter->beginChangeGesture();

    ++gestureCount;
}

void ParameterHandler::endGesture()
{
    // Post-decrement: a countBefore of 1 means this call closes the outermost gesture, so counts 2
    // to 1 send nothing and 1 to 0 sends the end.
    const auto countBefore = gestureCount--;

    if (countBefore == 1 && parameter != nullptr)
        parameter->endChangeGesture();
}

juce::NormalisableRange<float> ParameterHandler::getRange()
{
    if (parameter == nullptr)
        return juce::NormalisableRange<float> (0.0f, 1.0f);

    return parameter->getNormalisableRange();
}

void ParameterHandler::setNormalised (float normalisedValue)
{
    if (parameter != nullptr)
        parameter->setValueNotifyingHost (normalisedValue);
}

void ParameterHandler::setValue (float plainValue)
{
    if (parameter != nullptr)
        parameter->setValueNotifyingHost (getRange().convertTo0to1 (plainValue));
}

float ParameterHandler::getNormalised()
{
    return parameter != nullptr ? parameter->getValue() : 0.0f;
}

float ParameterHandler::getValue()
{
    // With no parameter this gives the start of the 0..1 fallback range, that is 0.
    const auto normalised = parameter != nullptr ? parameter->getValue() : 0.0f;
    return getRange().convertFrom0to1 (normalised);
}

void ParameterHandler::resetToDefault()
{
    if (parameter != nullptr)
        setNormalised (parameter->getDefaultValue());
}
} // namespace exl
