#pragma once

#include "core/exl/Parameter.h"

namespace exl
{

/** A parameter that picks one of a list of texts; its plain value is the choice index on the range
    0 .. number of choices - 1 with interval 1.
*/
class ChoiceParameter : public Parameter
{
public:
    /** Creates the parameter with its choices and the default index. */
    ChoiceParameter (const juce::Identifier& id,
                     const juce::String& name,
                     const juce::String& thirdText,
                     const juce::String& label,
                     const juce::StringArray& choices,
                     int defaultIndex,
                     OnChange onChange,
                     int versionHint);

    ~ChoiceParameter() override;

    /** The choice texts in index order. */
    const juce::StringArray& getChoices() const noexcept { return choices; }

    /** The index a normalised value stands for: limited, mapped and rounded halves away from zero. */
    int indexOf (float normalisedValue) const noexcept;

    /** The choice text, cut to maximumStringLength - 1 characters; empty when below 2 or invalid. */
    juce::String getText (float normalisedValue, int maximumStringLength) const override;

    /** The normalised value of the first choice equal to the text; a text matching none gives 0. */
    float getValueForText (const juce::String& text) const override;

    bool isDiscrete() const override;

private:
    juce::StringArray choices;
};

} // namespace exl
