/*
 * Lays out a GlobalControlsSlider above a caption strip and paints the parameter's name in that
 * strip.
 */
#include "widgets/SmallSlider.h"

#include "editor/Style.h"

namespace
{
constexpr int maximumNameLength = 1000;
} // namespace

SmallSlider::SmallSlider (IComponentData& data, const juce::Identifier& id) : slider (data, id)
{
    addAndMakeVisible (slider);

    // With no parameter of that id the caption stays empty.
    if (auto* parameter = data.getParameter (id))
        caption = parameter->getName (maximumNameLength);
}

SmallSlider::~SmallSlider() = default;

void SmallSlider::paint (juce::Graphics& g)
{
    // The strip is capped at the component's height: at height 15 the caption takes all 15 units.
    const auto stripHeight = juce::jmin (getHeight(), captionHeight);
    g.setColour (palette::text);
    drawBoxText (g, caption, { 0, getHeight() - stripHeight, getWidth(), stripHeight }, juce::Justification::centred);
}

// The slider gets whatever the strip leaves; at height 15 that is 0.
void SmallSlider::resized() { slider.setBounds (0, 0, getWidth(), getHeight() - juce::jmin (getHeight(), captionHeight)); }
