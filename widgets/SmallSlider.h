#pragma once

#include "widgets/GlobalControlsSlider.h"

/** A GlobalControlsSlider with the parameter's name as a caption in the bottom 20 units. */
class SmallSlider : public juce::Component
{
public:
    SmallSlider (IComponentData& data, const juce::Identifier& id);
    ~SmallSlider() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    GlobalControlsSlider& getSlider() noexcept { return slider; }
    const juce::String& getCaption() const noexcept { return caption; }

    /** Height of the caption strip, in units. */
    static constexpr int captionHeight = 20;

private:
    GlobalControlsSlider slider;
    juce::String caption;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SmallSlider)
};
