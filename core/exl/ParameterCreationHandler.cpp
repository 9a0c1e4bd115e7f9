/*
 * Builds the declared parameters and adds each one to a single processor. createAll walks the
 * director's lists in a fixed order; because each add returns the current parameter count as the
 * new index, that order sets the host indices. Choice and bool declarations become their own
 * subclasses, while ints and floats go through the processor's createParameter as plain
 * parameters.
 */
#include "core/exl/ParameterCreationHandler.h"

#include "core/exl/BoolParameter.h"
#include "core/exl/ChoiceParameter.h"

namespace exl
{

// Keeps only the address, so the processor must outlive this handler.
ParameterCreationHandler::ParameterCreationHandler (PluginProcessor& processorToUse)
    : processor (&processorToUse)
{
}

void ParameterCreationHandler::createAll (const ParameterDirector& director)
{
    for (const auto& declaration : director.getFloats())
        createFloat (declaration);

    for (const auto& declaration : director.getInts())
        createInt (declaration);

    for (const auto& declaration : director.getBools())
        createBool (declaration);

    for (const auto& declaration : director.getChoices())
        createChoice (declaration);
}

void ParameterCreationHandler::createChoice (const ParameterDirector::ChoiceDeclaration& d)
{
    // Choice declarations carry no text functions; ChoiceParameter supplies its own from the
    // choice list.
    processor->addAndRegisterParameter (std::make_unique<ChoiceParameter> (
        d.id, d.name, d.thirdText, d.label, d.choices, d.defaultIndex, d.onChange, d.versionHint));
}

void ParameterCreationHandler::createBool (const ParameterDirector::BoolDeclaration& d)
{
    // The range has interval 0, so the value stays continuous, and a true default becomes 1. Any
    // text function the declaration leaves empty falls back to the static "true"/"false"
    // converters.
    processor->addAndRegisterParameter (std::make_unique<BoolParameter> (
        d.id,
        d.name,
        d.thirdText,
        d.label,
        juce::NormalisableRange<float> (0.0f, 1.0f, 0.0f, 1.0f),
        d.defaultValue ? 1.0f : 0.0f,
        d.stringFromValue ? d.stringFromValue : Parameter::StringFromValue (&BoolParameter::boolToText),
        d.valueFromString ? d.valueFromString : Parameter::ValueFromString (&BoolParameter::boolFromText),
        d.onChange,
        d.versionHint));
}

void ParameterCreationHandler::createInt (const ParameterDirector::IntDeclaration& d)
{
    // The int bounds become a float range with interval 0, so values are not rounded: with minimum
    // 1 and maximum 8, a normalised 0.5 reaches the callback as 4.5.
    processor->createParameter (d.id,
                                d.name,
                                d.thirdText,
                                d.label,
                                juce::NormalisableRange<float> (static_cast<float> (d.minimum),
                                                                static_cast<float> (d.maximum),
                                                                0.0f,
                                                                1.0f),
                                static_cast<float> (d.defaultValue),
                                d.stringFromValue,
                                d.valueFromString,
                                d.onChange,
                                d.versionHint);
}

void ParameterCreationHandler::createFloat (const ParameterDirector::FloatDeclaration& d)
{
    // The range and the plain default are passed on exactly as declared.
    processor->createParameter (d.id,
                                d.name,
                                d.thirdText,
                                d.label,
                                d.range,
                                d.defaultValue,
                                d.stringFromValue,
                                d.valueFromString,
                                d.onChange,
                                d.versionHint);
}

} // namespace exl
