/*
 * Builds a tree of a choice parameter's options and keeps a selection model on it. At construction
 * the option of the parameter's current index is selected. A timer then polls the parameter and
 * selects the matching option when the index moves. ParameterSync runs the other way, writing each
 * selected option's index to the parameter inside a gesture.
 */
#include "widgets/exl/ChoiceParameterModel.h"

#include "widgets/exl/UiIdentifiers.h"

#include <cmath>

namespace exl
{
namespace
{
constexpr int maximumTextLength = 1000;

juce::ValueTree buildTree (const juce::RangedAudioParameter& parameter)
{
    // A non-discrete parameter gets an "Error" root with no children, so later child lookups
    // return invalid trees.
    if (! parameter.isDiscrete())
        return juce::ValueTree ("Error");

    juce::ValueTree root ("ChoiceParameterModel");
    root.setProperty (ChoiceParameterModel_Name, parameter.getName (maximumTextLength), nullptr);
    root.setProperty (ChoiceParameterModel_ParameterId, parameter.getParameterID(), nullptr);

    // One child per step, e.g. 3 steps give indices 0, 1 and 2, each with the text of its
    // normalised value.
    for (int index = 0; index < parameter.getNumSteps(); ++index)
    {
        juce::ValueTree choice ("Choice");
        choice.setProperty (ChoiceParameterModel_Choice_Index, index, nullptr);
        choice.setProperty (ChoiceParameterModel_Choice_Text,
                            parameter.getText (parameter.convertTo0to1 ((float) index), maximumTextLength),
                            nullptr);
        root.appendChild (choice, nullptr);
    }

    return root;
}
} // namespace

// Members initialise in declaration order: the tree exists before the selection model is built on
// it, and lastIndex is read last.
ChoiceParameterModel::ChoiceParameterModel (juce::RangedAudioParameter* parameterToFollow)
    : parameter (parameterToFollow),
      tree (buildTree (*parameterToFollow)),
      selection (tree),
      lastIndex (currentIndexOf (*parameterToFollow))
{
    auto option = tree.getChild (lastIndex);

    // An index with no matching child, as in an Error tree, selects nothing.
    if (option.isValid())
        SelectionModel::requestSelection (option);
}

ChoiceParameterModel::~ChoiceParameterModel()
{
    // The timer is stopped before the members it reads are destroyed.
    stopTimer();
}

int ChoiceParameterModel::currentIndexOf (const juce::RangedAudioParameter& parameter)
{
    // Halves round away from zero.
    return (int) std::lround (parameter.convertFrom0to1 (parameter.getValue()));
}

void ChoiceParameterModel::timerCallback()
{
    const auto index = currentIndexOf (*parameter);

    // Polling selects only on a change, so an unchanged index never re-requests the selection.
    if (index == lastIndex)
        return;

    auto option = tree.getChild (index);

    if (option.isValid())
        SelectionModel::requestSelection (option);

    // lastIndex moves even when no option matched, so the same invalid index is not tried again.
    lastIndex = index;
}

//==============================================================================
ChoiceParameterModel::ParameterSync::ParameterSync (juce::ValueTree tree, juce::RangedAudioParameter* parameter)
    : SelectionModelListener (std::move (tree)), handler (parameter)
{
}

void ChoiceParameterModel::ParameterSync::selectionChanged (juce::ValueTree selectedNode)
{
    // Reads the option's index property from the selected node and passes it as a float to the
    // handler inside one gesture.
    const auto index = static_cast<int> (selectedNode.getProperty (ChoiceParameterModel_Choice_Index));

    handler.beginGesture();
    handler.setValue ((float) index);
    handler.endGesture();
}
} // namespace exl
