#pragma once

#include "widgets/exl/ChoiceSelector.h"
#include "widgets/exl/IPopupHandle.h"
#include "widgets/exl/MouseClickListener.h"

class IComponentData;

/** The popup list of a cut's four steepnesses, each with its slope glyph (at the left for the
    low cut, whose glyphs are mirrored, at the right for the high cut). It follows the parameter
    while open; a left click on an option picks it, and any left click in the list closes it.
*/
class SteepnessSelector : public exl::ChoiceSelector
{
public:
    /** A list for the steepness parameter `id` that closes `popup` when clicked. */
    SteepnessSelector (IComponentData& data, const juce::Identifier& id, exl::IPopupHandle& popup);
    ~SteepnessSelector() override;

    void paintBackground (juce::Graphics& g, juce::Rectangle<float> bounds) override;
    void paintOption (juce::Graphics& g, juce::Rectangle<float> bounds, const juce::String& text,
                      bool hovered, bool selected) override;

    /** Steepness (0..1) of an option text: its place among the steepness texts, 0 for an
        unknown text.
    */
    static float proportionOf (const juce::String& optionText);

    /** Where an option of those bounds draws its glyph and its text. */
    struct OptionLayout
    {
        juce::Rectangle<int> icon;
        juce::Rectangle<int> text;
    };

    static OptionLayout layOutOption (juce::Rectangle<float> bounds, bool mirrored);

    bool isMirrored() const noexcept { return mirrored; }

    /** Space between options and around them, pixels. */
    static constexpr int spacing = 5;

private:
    exl::MouseClickListener closeListener { *this };
    bool mirrored = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SteepnessSelector)
};
