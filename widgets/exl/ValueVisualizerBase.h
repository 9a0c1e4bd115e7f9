#pragma once

#include "widgets/exl/ValueTreeCallbacks.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace exl
{
/** A component that shows one property of a value tree (usually a parameter's normalised value
    in the "ParameterValuesModel" tree): it keeps a copy of the value, repaints on every change
    and hands the value to paintValue. The value is never clamped or rescaled.
*/
class ValueVisualizerBase : public juce::Component
{
public:
    /** Follows the property of the tree from now on; the value is void while the tree does not
        hold the property.
    */
    ValueVisualizerBase (juce::ValueTree tree, const juce::Identifier& property);

    ~ValueVisualizerBase() override;

    void paint (juce::Graphics& g) override;

    /** Draws the value over the component's local bounds. */
    virtual void paintValue (juce::Graphics& g, juce::var value) = 0;

    /** The value last received. */
    const juce::var& getCurrentValue() const noexcept { return currentValue; }

private:
    ValueTreeCallbacks callbacks;
    juce::var currentValue;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ValueVisualizerBase)
};
} // namespace exl
