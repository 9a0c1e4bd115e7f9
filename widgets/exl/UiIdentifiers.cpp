#include "widgets/exl/UiIdentifiers.h"

// Defined in one translation unit so that their construction order is fixed.
namespace exl
{
const juce::Colour accentColour { 0xffaf4b51 };
} // namespace exl

const juce::Identifier SelectionModel_Selected { "SelectionModel_Selected" };
const juce::Identifier SelectionModel_RequestSelection { "SelectionModel_RequestSelection" };
const juce::Identifier ChoiceParameterModel_Name { "ChoiceParameterModel_Name" };
const juce::Identifier ChoiceParameterModel_ParameterId { "ChoiceParameterModel_ParameterId" };
const juce::Identifier ChoiceParameterModel_Choice_Text { "ChoiceParameterModel_Choice_Text" };
const juce::Identifier ChoiceParameterModel_Choice_Index { "ChoiceParameterModel_Choice_Index" };
