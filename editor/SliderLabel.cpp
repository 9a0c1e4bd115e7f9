/*
 * Shows the caption of one X or Y knob for its side's distortion type. A callback on the side's
 * Type parameter maps the normalised value to a type index with typeIndexFor, looks the caption up
 * in captionsByType and repaints. Painting fills a rounded outline rebuilt in resized, renders the
 * inner shadow, and draws the caption in a colour that is lighter while the label is disabled.
 */
#include "editor/SliderLabel.h"

#include "core/DistortionType.h"
#include "editor/Style.h"
#include "widgets/IComponentData.h"

#include <array>
#include <cmath>

namespace
{
constexpr float outlineCorner = 7.0f;
constexpr float disabledBrightening = 0.2f;
constexpr int captionShadowKind = 1;

// One pair of knob captions, for the X knob and the Y knob.
struct Captions
{
    const char* x;
    const char* y;
};

// What X and Y do in each type's chain, in type order.
constexpr std::array<Captions, 20> captionsByType { {
    { "Drive", "Threshold" },  // Harsh
    { "Drive", "Threshold" },  // Clip
    { "Drive", "Threshold" },  // Fold
    { "Depth", "Variance" },   // Sample and Hold
    { "Color", "Amount" },     // Decay
    { "Rate", "Depth" },       // Warble
    { "Color", "Amount" },     // Crush
    { "Drive", "Tin" },        // Foil
    { "Soft", "Hard" },        // Drive
    { "Rate", "Color" },       // Flutter
    { "Drive", "Fuzz" },       // Smash
    { "Rate", "Depth" },       // Chaos
    { "Reduction", "Depth" },  // Tune
    { "Rate", "Dust" },        // Chip
    { "Depth", "Rate" },       // Spin
    { "Amount", "Variance" },  // Muffler
    { "Depth", "Color" },      // Math
    { "Drive", "Fuzz" },       // Fuzz Drive
    { "Drive", "Rate" },       // Crust
    { "Drive", "Color" },      // Thunk
} };

// Stops the table from drifting out of step with the number of distortion types.
static_assert (captionsByType.size() == (size_t) tollomar::numDistortionTypes, "one caption pair per type");
} // namespace

SliderLabel::SliderLabel (IComponentData& data, const tollomar::DistortionEngineParameters& params, bool forX)
    : callbacks (data.getParameterValuesTree()),
      shadow (makeInnerShadow (captionShadowKind))
{
    callbacks.addCallback (
        params.type,
        [this, forX] (juce::var value)
        {
            const auto index = typeIndexFor ((float) (double) value);

            // An index outside the table keeps the previous caption, but the label still repaints.
            if (index >= 0 && index < (int) captionsByType.size())
                caption = captionFor (index, forX);

            repaint();
        },
        true);
}

SliderLabel::~SliderLabel() = default;

juce::String SliderLabel::captionFor (int typeIndex, bool forX)
{
    if (typeIndex < 0 || typeIndex >= (int) captionsByType.size())
        return {};

    const auto& captions = captionsByType[(size_t) typeIndex];
    return forX ? captions.x : captions.y;
}

int SliderLabel::typeIndexFor (float normalisedValue)
{
    // The scale is taken from the type name list rather than the caption table; with 20 names, a
    // value of 0.5 gives 9.5, which rounds to 10, and a value of 1 gives 19.
    const auto scaled = (float) (tollomar::distortionTypeNames.size() - 1) * normalisedValue;

    // std::lround rounds halves away from zero; a NaN or a value far outside maps to no type.
    if (! std::isfinite (scaled) || std::abs (scaled) > 1.0e6f)
        return -1;

    return (int) std::lround (scaled);
}

void SliderLabel::resized()
{
    outline.clear();
    outline.addRoundedRectangle (0.0f, 0.0f, (float) getWidth(), (float) getHeight(), outlineCorner);
}

juce::Colour SliderLabel::getCaptionColour() const
{
    auto colour = palette::shadow;

    if (! isEnabled())
        colour = colour.brighter (disabledBrightening).brighter (disabledBrightening);

    return colour;
}

void SliderLabel::paint (juce::Graphics& g)
{
    g.setColour (palette::foregroundDim);
    g.fillPath (outline);
    shadow.render (g, outline);

    g.setColour (getCaptionColour());
    drawBoxText (g, caption, getLocalBounds(), juce::Justification::centred);
}
