#pragma once

#include "blur/InnerShadow.h"
#include "engine/DistortionEngineParameters.h"
#include "widgets/exl/ValueTreeCallbacks.h"

#include <juce_gui_basics/juce_gui_basics.h>

class IComponentData;

/** The caption under an X or Y knob: what that knob does for the side's current distortion
    type ("Drive", "Threshold", ...), on a light box with an inner shadow. It lightens while the
    side is switched off.
*/
class SliderLabel : public juce::Component
{
public:
    /** The caption of the X knob (forX true) or of the Y knob of the side. */
    SliderLabel (IComponentData& data, const tollomar::DistortionEngineParameters& params, bool forX);
    ~SliderLabel() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    const juce::String& getCaption() const noexcept { return caption; }

    /** The caption of X (forX true) or Y for the type at `typeIndex`; empty for an index that
        names no type.
    */
    static juce::String captionFor (int typeIndex, bool forX);

    /** The type index a normalised Type value stands for: (types - 1) x value, halves rounded
        away from zero.
    */
    static int typeIndexFor (float normalisedValue);

    juce::Colour getCaptionColour() const;

private:
    exl::ValueTreeCallbacks callbacks;
    juce::String caption;
    juce::Path outline;
    blur::InnerShadow shadow;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SliderLabel)
};
