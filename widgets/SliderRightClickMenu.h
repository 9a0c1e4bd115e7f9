#pragma once

#include "widgets/exl/IPopupHandle.h"

#include <juce_audio_processors/juce_audio_processors.h>

/** The "Reset" popup of an AttachedSlider: a left click sets the parameter to its default in one
    change gesture of its own and closes the popup through its handle. Without a parameter it
    asks to be closed at once. Message thread only; the handle must outlive the menu.
*/
class SliderRightClickMenu : public juce::Component
{
public:
    SliderRightClickMenu (juce::RangedAudioParameter* parameter, exl::IPopupHandle& handle);
    ~SliderRightClickMenu() override;

    void paint (juce::Graphics& g) override;

    struct Impl;

private:
    std::unique_ptr<Impl> impl;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SliderRightClickMenu)
};
