#pragma once

#include "widgets/IComponentData.h"
#include "widgets/exl/MouseClickListener.h"
#include "widgets/exl/ParameterSliderListener.h"
#include "widgets/exl/PopupClient.h"
#include "widgets/exl/RotaryParameterDragHandler.h"
#include "widgets/exl/RotarySliderVisualizer.h"

/** The plug-in's rotary control for one host parameter.

    Shows the parameter's normalised value as the "ParameterValuesModel" tree carries it; a
    left-button drag (along both axes), the wheel and a middle click change it, each as one
    change gesture; built from IComponentData, a right click opens a "Reset" menu below it.
    Subclasses draw their own knob by overriding paintValue (float). Message thread only.
*/
class AttachedSlider : public exl::RotarySliderVisualizer
{
public:
    /** A slider without a reset menu, on the tree's property named by the parameter's id.
        The parameter must not be null. */
    AttachedSlider (juce::RangedAudioParameter* parameter, juce::ValueTree tree);

    /** A slider for the parameter with that id (which must exist), with the reset menu. */
    AttachedSlider (IComponentData& data, const juce::Identifier& id);

    ~AttachedSlider() override;

    /** The handle of the reset menu's popup. */
    exl::PopupClient& getResetMenuClient() noexcept { return popupClient; }

private:
    void openResetMenu (IComponentData& data, const juce::Identifier& id, const juce::ModifierKeys& modifiers);

    exl::ParameterSliderListener<exl::RotaryParameterDragHandler<3>> sliderListener;
    exl::MouseClickListener clickListener;
    exl::PopupClient popupClient;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AttachedSlider)
};
