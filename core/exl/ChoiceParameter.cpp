/*
 * Implements a parameter whose plain value is a list index. The constructor builds the range from
 * the choice count and binds a text function that leads back to getText; indexOf maps a normalised
 * value to an index that getText looks up, and getValueForText does the reverse.
 */
#include "core/exl/ChoiceParameter.h"

#include <cmath>

namespace exl
{

namespace
{
juce::NormalisableRange<float> makeChoiceRange (const juce::StringArray& choices)
{
    // Interval 1 and skew 1 over 0 .. count - 1; for three choices the plain range is 0..2.
    return { 0.0f, static_cast<float> (choices.size() - 1), 1.0f, 1.0f };
}
} // namespace

ChoiceParameter::ChoiceParameter (const juce::Identifier& parameterId,
                                  const juce::String& parameterName,
                                  const juce::String& parameterThirdText,
                                  const juce::String& parameterLabel,
                                  const juce::StringArray& choicesToUse,
                                  int defaultIndex,
                                  OnChange parameterOnChange,
                                  int versionHint)
    : Parameter (parameterId,
                 parameterName,
                 parameterThirdText,
                 parameterLabel,
                 makeChoiceRange (choicesToUse),
                 static_cast<float> (defaultIndex),
                 [] (const Parameter& self, float v) { return self.getText (v, 1000); },
                 {},
                 std::move (parameterOnChange),
                 versionHint),
      choices (choicesToUse)
{
}

ChoiceParameter::~ChoiceParameter() = default;

int ChoiceParameter::indexOf (float normalisedValue) const noexcept
{
    // The mapping is linear and not snapped, so rounding picks the index: with three choices, 0.3
    // gives plain 0.6, which rounds to 1.
    return static_cast<int> (std::lround (toPlainValue (normalisedValue)));
}

juce::String ChoiceParameter::getText (float normalisedValue, int maximumStringLength) const
{
    const auto index = indexOf (normalisedValue);

    // One character of the limit is held back, so a limit below 2 leaves no room for any text.
    if (! juce::isPositiveAndBelow (index, choices.size()) || maximumStringLength < 2)
        return {};

    return choices[index].substring (0, maximumStringLength - 1);
}

float ChoiceParameter::getValueForText (const juce::String& text) const
{
    const auto index = choices.indexOf (text, false);
    // A text matching no choice gives index -1, which maps below 0 and is limited to 0; with three
    // choices, -1 maps to -0.5.
    return juce::jlimit (0.0f, 1.0f, getNormalisableRange().convertTo0to1 (static_cast<float> (index)));
}

bool ChoiceParameter::isDiscrete() const { return true; }

} // namespace exl
