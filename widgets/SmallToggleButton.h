#pragma once

#include "widgets/AttachedToggleButton.h"

/** The captioned box toggle of the global controls panel: light with dark text when on, only
    light text when off (a faint box while hovered), a dark veil with dimmed text when disabled.
*/
class SmallToggleButton : public AttachedToggleButton
{
public:
    SmallToggleButton (IComponentData& data, const juce::Identifier& id);
    ~SmallToggleButton() override;

    using AttachedToggleButton::paintValue;
    void paintValue (juce::Graphics& g, bool on) override;

    const juce::String& getCaption() const noexcept { return caption; }

private:
    juce::String caption;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SmallToggleButton)
};
