#pragma once

#include "widgets/exl/ChoiceParameterModel.h"
#include "widgets/exl/IChoiceSelectorPaint.h"
#include "widgets/exl/MouseClickListener.h"
#include "widgets/exl/MouseEventRepaint.h"
#include "widgets/exl/ValueTreeCallbacks.h"

#include <memory>
#include <vector>

namespace exl
{
/** The list shown inside a choice popup: one button per option of a choice parameter, stacked
    vertically, the selected one highlighted. A left click on an option selects it and sets the
    parameter; while the selector lives the highlight follows the parameter every 16 ms.

    Subclasses change the look by overriding the painter operations and set gap and margin.
    A parameter that is not discrete gives an empty list. Message thread only.
*/
class ChoiceSelector : public juce::Component, public IChoiceSelectorPaint
{
public:
    /** Lists the options of the parameter, which must not be null and must outlive the selector. */
    explicit ChoiceSelector (juce::RangedAudioParameter* parameter);

    ~ChoiceSelector() override;

    /** Vertical space between two buttons, in pixels (0 after construction). */
    void setGap (int newGapPixels) { gap = newGapPixels; resized(); }

    /** Space left free on all four sides, in pixels (0 after construction). */
    void setMargin (int newMarginPixels) { margin = newMarginPixels; resized(); }

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** Draws nothing by default. */
    void paintBackground (juce::Graphics& g, juce::Rectangle<float> bounds) override;

    /** A rounded box with the option's text: lighter when hovered, darker when selected,
        otherwise the accent colour.
    */
    void paintOption (juce::Graphics& g, juce::Rectangle<float> bounds, const juce::String& text,
                      bool hovered, bool selected) override;

    /** One option of the list; its component name is the option's text. */
    class OptionSelectionButton : public juce::Component
    {
    public:
        OptionSelectionButton (juce::ValueTree optionNode, IChoiceSelectorPaint& painterToUse);
        ~OptionSelectionButton() override;

        void paint (juce::Graphics& g) override;

        bool isSelected() const noexcept { return selected; }

        MouseClickListener& getClickListener() noexcept { return clickListener; }

    private:
        IChoiceSelectorPaint& painter;
        MouseClickListener clickListener;
        MouseEventRepaint repaintListener;
        bool selected = false;
        ValueTreeCallbacks callbacks;

        JUCE_DECLARE_NON_COPYABLE (OptionSelectionButton)
    };

    /** The model behind the list (options, selection, parameter). */
    ChoiceParameterModel& getModel() noexcept { return model->model; }

    int getNumButtons() const noexcept { return (int) buttons.size(); }
    OptionSelectionButton* getButton (int index) const;

    static const juce::Colour hoveredColour;
    static const juce::Colour selectedColour;

protected:
    int gap = 0;
    int margin = 0;

private:
    struct ModelRecord
    {
        explicit ModelRecord (juce::RangedAudioParameter* parameter)
            : model (parameter), sync (model.getTree(), parameter) {}

        ChoiceParameterModel model;
        ChoiceParameterModel::ParameterSync sync; // destroyed before the model
    };

    std::unique_ptr<ModelRecord> model;
    std::vector<std::unique_ptr<OptionSelectionButton>> buttons;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChoiceSelector)
};
} // namespace exl
