#pragma once

#include <juce_graphics/juce_graphics.h>

/** Property names of the selection protocol and of the "ChoiceParameterModel" option trees.
    Each constant is named after its own text.
*/

/** bool on an option node: this option is the selected one. */
extern const juce::Identifier SelectionModel_Selected;

/** bool on an option node: set to true to ask the selection model to select this option; the
    model sets it back to false. */
extern const juce::Identifier SelectionModel_RequestSelection;

/** text on the root of a "ChoiceParameterModel" tree: the parameter's name. */
extern const juce::Identifier ChoiceParameterModel_Name;

/** text on the root of a "ChoiceParameterModel" tree: the parameter's id. */
extern const juce::Identifier ChoiceParameterModel_ParameterId;

/** text on each "Choice" child: the option's text. */
extern const juce::Identifier ChoiceParameterModel_Choice_Text;

/** int on each "Choice" child: the option's index. */
extern const juce::Identifier ChoiceParameterModel_Choice_Index;

namespace exl
{
/** The kit's accent colour (opaque red 175, green 75, blue 81). */
extern const juce::Colour accentColour;
} // namespace exl
