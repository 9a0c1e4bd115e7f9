/*
 * Checks the three parameter kinds on their own: how each turns a normalised value into text and
 * back, and what default, step count and kind flags it reports. It also checks when a float
 * parameter calls its change callback. Small factory helpers build each kind with only the slots
 * under test filled. The float factory takes an optional callback so the dispatch test can record
 * what gets sent.
 */
#include "core/exl/BoolParameter.h"
#include "core/exl/ChoiceParameter.h"
#include "core/exl/Parameter.h"

#include "support/JucePrinters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
// Builds a float parameter whose id and name are both "Float". The plain default is given in the
// range's own units, and the parameter normalises it.
exl::Parameter makeFloat (juce::NormalisableRange<float> range, float plainDefault, exl::Parameter::OnChange onChange = {})
{
    return { "Float", "Float", {}, {}, range, plainDefault, {}, {}, std::move (onChange), 1 };
}

// With four choices, a normalised value v picks index v × 3, rounded. For example, 0.5 gives 1.5,
// which rounds to 2.
const juce::StringArray steepnessChoices { "12 dB/Octave", "24 dB/Octave", "48 dB/Octave", "96 dB/Octave" };

exl::ChoiceParameter makeChoice (const juce::StringArray& choices, int defaultIndex = 0)
{
    return { "Choice", "Choice", {}, {}, choices, defaultIndex, {}, 1 };
}

// The bool kind still takes a 0-to-1 float range, with a plain default of 1 or 0 and the bool text
// converters passed in.
exl::BoolParameter makeBool (bool defaultValue)
{
    return { "Bool",
             "Bool",
             {},
             {},
             juce::NormalisableRange<float> (0.0f, 1.0f),
             defaultValue ? 1.0f : 0.0f,
             &exl::BoolParameter::boolToText,
             &exl::BoolParameter::boolFromText,
             {},
             1 };
}
} // namespace

TEST (FloatParameter, ShowsItsNormalisedValueWithOneDecimal)
{
    auto parameter = makeFloat ({ 0.0f, 1.0f }, 0.0f);
    EXPECT_EQ (parameter.getText (0.35f, 100), "0.3"); // the float 0.35 lies just below 0.35
    EXPECT_EQ (parameter.getText (1.0f, 100), "1.0");
    EXPECT_FLOAT_EQ (parameter.getValueForText ("0.25"), 0.25f);
    // Text that holds no number reads as 0.
    EXPECT_FLOAT_EQ (parameter.getValueForText ("no number"), 0.0f);
}

TEST (FloatParameter, StoresValuesUnlimitedAndReportsContinuousSteps)
{
    auto parameter = makeFloat ({ 20.0f, 20000.0f }, 20.0f);
    // 1.5 lies outside 0 to 1, and the stored value keeps it; only the plain mapping limits it, to
    // the range end 20000.
    parameter.setValue (1.5f);
    EXPECT_FLOAT_EQ (parameter.getValue(), 1.5f);
    EXPECT_FLOAT_EQ (parameter.toPlainValue (1.5f), 20000.0f);
    EXPECT_EQ (parameter.getNumSteps(), juce::AudioProcessor::getDefaultNumParameterSteps());
    EXPECT_FALSE (parameter.isDiscrete());
    EXPECT_FALSE (parameter.isBoolean());
}

TEST (FloatParameter, DefaultIsTheLimitedNormalisedPlainDefault)
{
    // Plain 0 on −20 to 20 is halfway, so it normalises to 0.5, and the current value starts there
    // too.
    EXPECT_FLOAT_EQ (makeFloat ({ -20.0f, 20.0f }, 0.0f).getDefaultValue(), 0.5f);
    EXPECT_FLOAT_EQ (makeFloat ({ -20.0f, 20.0f }, 0.0f).getValue(), 0.5f);
    // A plain default of 7, beyond the range end, is limited first, giving 1.
    EXPECT_FLOAT_EQ (makeFloat ({ 0.0f, 1.0f }, 7.0f).getDefaultValue(), 1.0f);
    // Before any dispatch the last dispatched value reads −1.
    EXPECT_FLOAT_EQ (makeFloat ({ 0.0f, 1.0f }, 0.0f).getLastDispatchedValue(), -1.0f);
}

TEST (FloatParameter, DispatchSendsChangedPlainValuesOnceAndNeverNonFiniteOnes)
{
    std::vector<float> received;
    auto parameter = makeFloat ({ -20.0f, 20.0f }, 0.0f, [&] (float v) { received.push_back (v); });

    parameter.dispatchIfChanged(); // first dispatch always fires
    parameter.dispatchIfChanged(); // nothing changed
    parameter.setValue (1.0f);
    parameter.setValue (0.5f); // changed and changed back: nothing to send
    parameter.dispatchIfChanged();
    parameter.setValue (std::numeric_limits<float>::quiet_NaN());
    parameter.dispatchIfChanged();
    parameter.setValue (std::numeric_limits<float>::infinity());
    parameter.dispatchIfChanged();
    // 0.75 on −20 to 20 maps to −20 + 0.75 × 40 = 10, the second and last value received; the NaN
    // and infinity before it sent nothing.
    parameter.setValue (0.75f);
    parameter.dispatchIfChanged();

    ASSERT_EQ (received.size(), 2u);
    EXPECT_FLOAT_EQ (received[0], 0.0f);
    EXPECT_FLOAT_EQ (received[1], 10.0f);
    // The last dispatched value is kept normalised at 0.75, while the callback got the plain 10.
    EXPECT_FLOAT_EQ (parameter.getLastDispatchedValue(), 0.75f);
}

TEST (BoolParameter, TextsStepsAndKind)
{
    auto on = makeBool (true);
    auto off = makeBool (false);
    EXPECT_FLOAT_EQ (on.getDefaultValue(), 1.0f);
    EXPECT_FLOAT_EQ (off.getDefaultValue(), 0.0f);
    EXPECT_EQ (on.getText (on.getValue(), 100), "true");
    EXPECT_EQ (off.getText (off.getValue(), 100), "false");
    // The text is "true" only above 0.5: 0.5 itself reads "false" and 0.51 reads "true".
    EXPECT_EQ (on.getText (0.5f, 100), "false");
    EXPECT_EQ (on.getText (0.51f, 100), "true");
    EXPECT_FLOAT_EQ (on.getValueForText ("true"), 1.0f);
    // Only the exact lower-case "true" reads as on; "True" and "1" both give 0.
    EXPECT_FLOAT_EQ (on.getValueForText ("True"), 0.0f);
    EXPECT_FLOAT_EQ (on.getValueForText ("1"), 0.0f);
    // Reports one step, yet it is neither discrete nor boolean by the host flags.
    EXPECT_EQ (on.getNumSteps(), 1);
    EXPECT_FALSE (on.isDiscrete());
    EXPECT_FALSE (on.isBoolean());
}

struct ChoiceTextCase
{
    float value;
    int maximumLength;
    const char* expected;
};

class ChoiceParameterText : public ::testing::TestWithParam<ChoiceTextCase>
{
};

TEST_P (ChoiceParameterText, RoundsHalvesAwayFromZeroAndCutsToTheLength)
{
    const auto& c = GetParam();
    auto parameter = makeChoice (steepnessChoices);
    EXPECT_EQ (parameter.getText (c.value, c.maximumLength), juce::String (c.expected));
}

// Values outside 0 to 1 pick the nearest end choice. The cut texts keep maximumLength − 1
// characters: a length of 6 keeps "48 dB" and a length of 1 keeps nothing.
INSTANTIATE_TEST_SUITE_P (Cases,
                          ChoiceParameterText,
                          ::testing::Values (ChoiceTextCase { 0.5f, 1000, "48 dB/Octave" }, // 1.5 -> 2
                                             ChoiceTextCase { 0.5f, 6, "48 dB" },
                                             ChoiceTextCase { 0.5f, 1, "" },
                                             ChoiceTextCase { 0.0f, 1000, "12 dB/Octave" },
                                             ChoiceTextCase { 1.0f, 1000, "96 dB/Octave" },
                                             ChoiceTextCase { 1.7f, 1000, "96 dB/Octave" },
                                             ChoiceTextCase { -3.0f, 1000, "12 dB/Octave" }));

TEST (ChoiceParameter, TextToValueIsCaseSensitiveAndFallsBackToTheFirstChoice)
{
    auto parameter = makeChoice (steepnessChoices);
    // "24 dB/Octave" is index 1 of indices 0 to 3, so 1/3. The lower-case spelling matches nothing
    // and falls back to index 0.
    EXPECT_FLOAT_EQ (parameter.getValueForText ("24 dB/Octave"), 1.0f / 3.0f);
    EXPECT_FLOAT_EQ (parameter.getValueForText ("24 db/octave"), 0.0f);
    // The step count is the number of choices, four.
    EXPECT_EQ (parameter.getNumSteps(), 4);
    EXPECT_TRUE (parameter.isDiscrete());
    EXPECT_FALSE (parameter.isBoolean());
}

TEST (ChoiceParameter, KeepsAnInBetweenValueAndShowsTheNearestChoice)
{
    juce::StringArray twenty;
    for (int i = 0; i < 20; ++i)
        twenty.add ("Type " + juce::String (i));

    auto parameter = makeChoice (twenty);
    parameter.setValue (0.37f);
    // The stored value stays 0.37 rather than snapping to a choice. For the text, 0.37 × 19 = 7.03
    // rounds to index 7.
    EXPECT_FLOAT_EQ (parameter.getValue(), 0.37f);
    EXPECT_EQ (parameter.getCurrentValueAsText(), "Type 7");
    EXPECT_EQ (parameter.getNumSteps(), 20);
}

TEST (ChoiceParameter, DefaultIndexIsNormalisedOverTheChoices)
{
    juce::StringArray twentyFive;
    for (int i = 0; i < 25; ++i)
        twentyFive.add (juce::String (i));

    // Index 12 over 25 choices is 12 / 24 = 0.5.
    EXPECT_FLOAT_EQ (makeChoice (twentyFive, 12).getDefaultValue(), 0.5f);
}
