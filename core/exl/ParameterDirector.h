#pragma once

#include "core/exl/Parameter.h"

#include <vector>

namespace exl
{

/** Collects parameter declarations while DSP objects are built; a creation handler later turns them
    into parameters of one processor: floats first, then ints, bools and choices, each in the order
    declared (which fixes the host indices).
*/
class ParameterDirector
{
public:
    struct FloatDeclaration
    {
        juce::Identifier id;
        juce::NormalisableRange<float> range;
        float defaultValue = 0.0f; // plain
        juce::String name, label, thirdText;
        Parameter::StringFromValue stringFromValue;
        Parameter::ValueFromString valueFromString;
        Parameter::OnChange onChange;
        int versionHint = 1;
    };

    struct IntDeclaration
    {
        juce::Identifier id;
        int minimum = 0, maximum = 0, defaultValue = 0;
        juce::String name, label, thirdText;
        Parameter::StringFromValue stringFromValue;
        Parameter::ValueFromString valueFromString;
        Parameter::OnChange onChange;
        int versionHint = 1;
    };

    struct BoolDeclaration
    {
        juce::Identifier id;
        bool defaultValue = false;
        juce::String name, label, thirdText;
        Parameter::StringFromValue stringFromValue;
        Parameter::ValueFromString valueFromString;
        Parameter::OnChange onChange;
        int versionHint = 1;
    };

    struct ChoiceDeclaration
    {
        juce::Identifier id;
        juce::StringArray choices;
        int defaultIndex = 0;
        juce::String name, label, thirdText;
        Parameter::OnChange onChange;
        int versionHint = 1;
    };

    /** A pointer to the declaration just added; valid only until the next add to the same list. */
    template <typename Declaration>
    using DeclarationHandle = Declaration*;

    ParameterDirector();
    ~ParameterDirector();

    /** Declares a float parameter; the default is a plain value in range. */
    DeclarationHandle<FloatDeclaration> addFloat (const juce::Identifier& id,
                                                  juce::NormalisableRange<float> range,
                                                  float plainDefault);

    /** Declares a bool parameter. */
    DeclarationHandle<BoolDeclaration> addBool (const juce::Identifier& id, bool defaultValue);

    /** Declares a choice parameter with its default index. */
    DeclarationHandle<ChoiceDeclaration> addChoice (const juce::Identifier& id,
                                                    const juce::StringArray& choices,
                                                    int defaultIndex);

    const std::vector<FloatDeclaration>& getFloats() const noexcept { return floats; }
    const std::vector<IntDeclaration>& getInts() const noexcept { return ints; }
    const std::vector<BoolDeclaration>& getBools() const noexcept { return bools; }
    const std::vector<ChoiceDeclaration>& getChoices() const noexcept { return choices; }

private:
    std::vector<FloatDeclaration> floats;
    std::vector<IntDeclaration> ints;
    std::vector<BoolDeclaration> bools;
    std::vector<ChoiceDeclaration> choices;

    JUCE_DECLARE_NON_COPYABLE (ParameterDirector)
};

} // namespace exl
