/*
 * Draws the steepness popup list. Each option is split by layOutOption into a glyph rectangle and
 * a text rectangle, with the glyph's slope taken from the option's place among the steepness
 * choices. The selection and hover tints are painted between the glyph and the text.
 */
#include "editor/SteepnessSelector.h"

#include "editor/Style.h"
#include "engine/BandSplitterParameters.h"
#include "widgets/IComponentData.h"

namespace
{
constexpr int iconMargin = 5;
constexpr int iconTextGap = 5;
constexpr float hoverAlpha = 0.1f;
constexpr float selectedAlpha = 0.2f;
constexpr float optionCorner = 2.0f;
const juce::Identifier lowCutSteepnessId ("SteepnessA");
} // namespace

SteepnessSelector::SteepnessSelector (IComponentData& data, const juce::Identifier& id, exl::IPopupHandle& popup)
    : exl::ChoiceSelector (data.getParameter (id)),
      mirrored (id == lowCutSteepnessId)
{
    // The popup is captured by reference, so it must outlive this list.
    closeListener.onClick = [&popup] (const juce::ModifierKeys& mods)
    {
        if (mods.isLeftButtonDown())
            popup.destroy();
    };

    setGap (spacing);
    setMargin (spacing);
}

SteepnessSelector::~SteepnessSelector() = default;

float SteepnessSelector::proportionOf (const juce::String& optionText)
{
    // The choice list is rebuilt on each call, so it always matches what the parameter offers.
    const auto names = tollomar::BandSplitterParameters::createSteepnessChoices();
    const auto index = names.indexOf (optionText);

    if (index < 0 || names.size() < 2)
        return 0.0f;

    // With four choices, an index of 2 gives 2 / 3, about 0.67.
    return juce::jlimit (0.0f, 1.0f, (float) index / (float) (names.size() - 1));
}

SteepnessSelector::OptionLayout SteepnessSelector::layOutOption (juce::Rectangle<float> bounds, bool mirrored)
{
    const auto x = juce::roundToInt (bounds.getX());
    const auto y = juce::roundToInt (bounds.getY());
    const auto width = juce::roundToInt (bounds.getWidth());
    const auto height = juce::roundToInt (bounds.getHeight());
    // Each size is clamped so that narrow bounds give zero sizes rather than negative ones; for
    // example, a width of 60 and a height of 20 give a margin of 5, a side of 20, a gap of 5 and
    // text 30 wide.
    const auto margin = std::min (width, iconMargin);
    const auto side = std::max (0, std::min (width - margin, height));
    const auto gap = std::max (0, std::min (iconTextGap, width - margin - side));
    const auto textWidth = std::max (0, width - margin - side - gap);

    if (mirrored)
        return { { x + margin, y, side, height }, { x + margin + side + gap, y, textWidth, height } };

    // Unmirrored, the glyph sits against the right margin and the text starts at the left edge.
    return { { x + width - margin - side, y, side, height }, { x, y, textWidth, height } };
}

void SteepnessSelector::paintBackground (juce::Graphics& g, juce::Rectangle<float> bounds)
{
    fillPanelGradient (g, bounds);
}

void SteepnessSelector::paintOption (juce::Graphics& g, juce::Rectangle<float> bounds, const juce::String& text,
                                     bool hovered, bool selected)
{
    const auto layout = layOutOption (bounds, mirrored);
    drawSteepnessIcon (g, layout.icon, proportionOf (text), mirrored);

    // The tints add up, so an option that is both hovered and selected is filled at 0.3 alpha.
    const auto alpha = (hovered ? hoverAlpha : 0.0f) + (selected ? selectedAlpha : 0.0f);
    g.setColour (palette::text.withAlpha (alpha));
    g.fillRoundedRectangle (bounds, optionCorner);

    g.setColour (palette::text);
    drawBoxText (g, text, layout.text, juce::Justification::centred);
}
