/*
 * Implements the common parameter. The host or editor writes a normalised value and the audio
 * thread reads it; once per block dispatchIfChanged compares it with the last value sent and
 * passes the plain value to the callback. Text conversion goes through the optional functions,
 * with numeric fallbacks.
 */
#include "core/exl/Parameter.h"

#include <cmath>

namespace exl
{

// The plain default is normalised and then limited, so a default above the range's end is stored
// as 1; on a linear 0..10 range a default of 5 becomes 0.5.
Parameter::Parameter (const juce::Identifier& parameterId,
                      const juce::String& parameterName,
                      const juce::String& thirdTextToUse,
                      const juce::String& parameterLabel,
                      juce::NormalisableRange<float> rangeToUse,
                      float plainDefault,
                      StringFromValue stringFromValueToUse,
                      ValueFromString valueFromStringToUse,
                      OnChange onChangeToUse,
                      int versionHint)
    : juce::RangedAudioParameter (juce::ParameterID { parameterId.toString(), versionHint },
                                  parameterName,
                                  juce::AudioProcessorParameterWithIDAttributes().withLabel (parameterLabel)),
      id (parameterId),
      thirdText (thirdTextToUse),
      range (std::move (rangeToUse)),
      defaultValue (juce::jlimit (0.0f, 1.0f, range.convertTo0to1 (plainDefault))),
      value (defaultValue),
      stringFromValue (std::move (stringFromValueToUse)),
      valueFromString (std::move (valueFromStringToUse)),
      onChange (std::move (onChangeToUse))
{
}

Parameter::~Parameter() = default;

float Parameter::toPlainValue (float normalisedValue) const noexcept
{
    // The value is limited before mapping, so an out-of-range value stored from a host, such as
    // 1.2 on 0..10, reaches the callback as 10.
    return range.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, normalisedValue));
}

void Parameter::dispatchIfChanged()
{
    const auto current = value.load (std::memory_order_relaxed);

    // A NaN or infinite value would reach the DSP as garbage (and a NaN never compares equal, so
    // it would be sent every block); keep the last good value instead.
    if (! std::isfinite (current) || current == lastDispatched)
        return;

    // The stored normalised value is compared exactly, so any change to its bits counts; it is
    // recorded even when no callback is bound.
    lastDispatched = current;

    if (onChange)
        onChange (toPlainValue (current));
}

float Parameter::getValue() const { return value.load (std::memory_order_relaxed); }

void Parameter::setValue (float newValue)
{
    // A host may send -0: stored as it came, it would be saved as "-0" and come back as 0.
    value.store (newValue == 0.0f ? 0.0f : newValue, std::memory_order_relaxed);
}

float Parameter::getDefaultValue() const { return defaultValue; }

juce::String Parameter::getText (float normalisedValue, int) const
{
    if (stringFromValue)
        return stringFromValue (*this, normalisedValue);

    // Without a text function the normalised value is shown to one decimal, so 0.37 reads as
    // "0.4".
    return juce::String (normalisedValue, 1);
}

float Parameter::getValueForText (const juce::String& text) const
{
    if (valueFromString)
        return valueFromString (*this, text);

    // Without a parse function the text is read as a number, and text that is no number gives 0.
    return text.getFloatValue();
}

bool Parameter::isDiscrete() const { return false; }

bool Parameter::isBoolean() const { return false; }

const juce::NormalisableRange<float>& Parameter::getNormalisableRange() const { return range; }

} // namespace exl
