#pragma once

#include "blur/DropShadow.h"
#include "widgets/AttachedSlider.h"

/** The light round knob of the global controls panel: a disc in the largest centred square
    (less 6 units all round) with a soft shadow, and a dark pointer mark 10 units above the centre
    that turns 2.5 rad either side of 12 o'clock.
*/
class GlobalControlsSlider : public AttachedSlider
{
public:
    GlobalControlsSlider (IComponentData& data, const juce::Identifier& id);
    ~GlobalControlsSlider() override;

    void resized() override;
    using AttachedSlider::paintValue;
    void paintValue (juce::Graphics& g, float value) override;

    /** The knob's disc, in local coordinates. */
    const juce::Path& getOutline() const noexcept { return outline; }

private:
    juce::Path outline;
    blur::DropShadow shadow;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GlobalControlsSlider)
};
