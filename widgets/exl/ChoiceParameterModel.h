#pragma once

#include "widgets/exl/ParameterHandler.h"
#include "widgets/exl/SelectionModel.h"
#include "widgets/exl/SelectionModelListener.h"

namespace exl
{
/** The options of one choice parameter as a "ChoiceParameterModel" tree, one "Choice" child per
    option (its index and text), with a selection that follows the parameter.

    The option of the parameter's current index is selected on construction. Once its owner
    starts the timer (timerIntervalMs), every change of the parameter's index selects the
    matching option. A parameter that is not discrete gives an "Error" tree with no options.
    Pair it with a ParameterSync, created after the model, to write selections to the parameter.
*/
class ChoiceParameterModel : public juce::Timer
{
public:
    /** How often the selection follows the parameter, in ms. */
    static constexpr int timerIntervalMs = 16;

    /** Builds the options of the parameter, which must not be null and must outlive the model. */
    explicit ChoiceParameterModel (juce::RangedAudioParameter* parameter);

    ~ChoiceParameterModel() override;

    /** A handle on the option tree. */
    juce::ValueTree getTree() const { return tree; }

    juce::RangedAudioParameter* getParameter() const noexcept { return parameter; }

    /** The parameter's current option index (its plain value rounded to the nearest integer). */
    static int currentIndexOf (const juce::RangedAudioParameter& parameter);

    /** Selects the option of the parameter's index when that index has changed. */
    void timerCallback() override;

    /** Writes every selection of an option tree to the parameter, as one change gesture. */
    class ParameterSync : public SelectionModelListener
    {
    public:
        ParameterSync (juce::ValueTree tree, juce::RangedAudioParameter* parameter);

        void selectionChanged (juce::ValueTree selectedNode) override;

    private:
        ParameterHandler handler;
    };

private:
    juce::RangedAudioParameter* parameter;
    juce::ValueTree tree;
    SelectionModel selection;
    int lastIndex = 0;

    JUCE_DECLARE_NON_COPYABLE (ChoiceParameterModel)
};
} // namespace exl
