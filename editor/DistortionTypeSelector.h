#pragma once

#include "widgets/exl/IPopupHandle.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

/** The popup list of the distortion types: one button per type in two columns (the first half
    of the types on the left), the type that was current when it opened highlighted. A left
    click on a button picks that type and closes the popup in the same gesture.
*/
class DistortionTypeSelector : public juce::Component
{
public:
    /** An empty list; the opener adds a button per type with addTypeButton. */
    DistortionTypeSelector();
    ~DistortionTypeSelector() override;

    /** Appends the button of choice `index` of the Type parameter; a click on it sets the
        parameter to that index and closes `popup`.
    */
    void addTypeButton (juce::RangedAudioParameter* parameter, int index, exl::IPopupHandle& popup);

    int getNumButtons() const noexcept;

    /** The button of type `index`: its name is the type's text. */
    juce::Component& getButton (int index);

    /** Whether the button of type `index` is highlighted as the current type. */
    bool isButtonSelected (int index) const;

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** Popup size (pixels) for a list of numTypes types. */
    static juce::Rectangle<int> sizeForTypes (int numTypes);

private:
    struct Impl;
    std::unique_ptr<Impl> impl;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DistortionTypeSelector)
};
