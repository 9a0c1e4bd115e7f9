#pragma once

#include "blur/InnerShadow.h"
#include "widgets/Image.h"
#include "engine/DistortionEngineParameters.h"
#include "widgets/exl/ChoiceDecrementListener.h"
#include "widgets/exl/ChoiceIncrementListener.h"
#include "widgets/exl/MouseClickListener.h"
#include "widgets/exl/PopupClient.h"
#include "widgets/exl/ValueTreeCallbacks.h"

class IComponentData;

/** The distortion-type box of one engine side: the current type's name, a list icon, and the
    previous-type and next-type arrows, which step the type by one without wrapping. A left click
    anywhere else on the box opens the DistortionTypeSelector centred on it. The right side's box
    is the mirror image of the left one. Disabled (its side switched off), the name lightens.
*/
class AttachedDistortionCbx : public juce::Component
{
public:
    /** A box on the side's Type parameter, which must exist. */
    AttachedDistortionCbx (IComponentData& data, const tollomar::DistortionEngineParameters& params);
    ~AttachedDistortionCbx() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** The text shown: the current type's name. */
    const juce::String& getCaption() const noexcept { return caption; }

    /** The popup handle of the type list. */
    exl::PopupClient& getPopup() noexcept { return popup; }

    juce::Component& getClickArea() noexcept { return clickArea; }
    juce::Component& getNextArrow() noexcept { return nextImage; }
    juce::Component& getPreviousArrow() noexcept { return previousImage; }
    juce::Component& getOpenIcon() noexcept { return openImage; }

    /** Colour of the caption, lightened while the box or a parent is disabled. */
    juce::Colour getCaptionColour() const;

private:
    void openSelector (IComponentData& data, const juce::Identifier& typeId, const juce::ModifierKeys& mods);

    juce::String caption;
    juce::Component clickArea;
    exl::MouseClickListener clickListener { clickArea };
    exl::PopupClient popup;
    Image nextImage;
    exl::ChoiceIncrementListener nextListener;
    Image previousImage;
    exl::ChoiceDecrementListener previousListener;
    Image openImage;
    exl::ValueTreeCallbacks callbacks;
    juce::Path outline;
    blur::InnerShadow shadow;
    int side = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AttachedDistortionCbx)
};
