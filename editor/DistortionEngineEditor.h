#pragma once

#include "engine/DistortionEngineParameters.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class IComponentData;
class AttachedDistortionCbx;
class EnableButton;
class MixSlider;

/** The header row of one engine column: the type box, the mix knob and the enable button, each
    with a tooltip; the right side's row is the mirror image of the left one. While the side is
    switched off the mix knob and the type box are disabled. It paints nothing of its own.
*/
class DistortionEngineEditor : public juce::Component
{
public:
    DistortionEngineEditor (IComponentData& data, const tollomar::DistortionEngineParameters& params);
    ~DistortionEngineEditor() override;

    void resized() override;

    EnableButton& getEnableButton();
    MixSlider& getMixSlider();
    AttachedDistortionCbx& getTypeBox();

private:
    struct Impl;
    std::unique_ptr<Impl> impl;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DistortionEngineEditor)
};
