#pragma once

#include "blur/InnerShadow.h"
#include "widgets/AttachedToggleButton.h"

/** The on/off button of one engine side: a light rounded box with an inner shadow around an
    accent pad, bright when the engine is on and dim when it is off. A left click toggles the
    side's Enable parameter.
*/
class EnableButton : public AttachedToggleButton
{
public:
    /** A button on the Enable parameter `id`, which must exist. */
    EnableButton (IComponentData& data, const juce::Identifier& id);
    ~EnableButton() override;

    void resized() override;

    using AttachedToggleButton::paintValue;
    void paintValue (juce::Graphics& g, bool on) override;

private:
    juce::Path outline;
    blur::InnerShadow shadow;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EnableButton)
};
