/*
 * Collects declarations in four vectors, one per kind. Each add method fills only the id, the
 * range or choices, and the default, then returns a pointer to the stored entry. The caller fills
 * the name, label, text functions and callback through that pointer before a creation handler
 * reads the lists.
 */
#include "core/exl/ParameterDirector.h"

namespace exl
{

ParameterDirector::ParameterDirector() = default;

ParameterDirector::~ParameterDirector()
{
    // Declarations go in the reverse order of the lists.
    choices.clear();
    bools.clear();
    ints.clear();
    floats.clear();
}

ParameterDirector::DeclarationHandle<ParameterDirector::FloatDeclaration>
    ParameterDirector::addFloat (const juce::Identifier& id, juce::NormalisableRange<float> range, float plainDefault)
{
    // Name, label, third text and callback stay empty here; the caller sets them through the
    // returned handle.
    FloatDeclaration declaration;
    declaration.id = id;
    declaration.range = std::move (range);
    declaration.defaultValue = plainDefault;
    floats.push_back (std::move (declaration));
    // The handle points into the vector, and a later push_back may reallocate it, which is why a
    // handle lasts only until the next add to the same list.
    return &floats.back();
}

ParameterDirector::DeclarationHandle<ParameterDirector::BoolDeclaration>
    ParameterDirector::addBool (const juce::Identifier& id, bool defaultValue)
{
    BoolDeclaration declaration;
    declaration.id = id;
    declaration.defaultValue = defaultValue;
    bools.push_back (std::move (declaration));
    return &bools.back();
}

ParameterDirector::DeclarationHandle<ParameterDirector::ChoiceDeclaration>
    ParameterDirector::addChoice (const juce::Identifier& id, const juce::StringArray& choiceTexts, int defaultIndex)
{
    ChoiceDeclaration declaration;
    declaration.id = id;
    declaration.choices = choiceTexts;
    declaration.defaultIndex = defaultIndex;
    choices.push_back (std::move (declaration));
    return &choices.back();
}

} // namespace exl
