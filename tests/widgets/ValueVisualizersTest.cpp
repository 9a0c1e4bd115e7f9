/*
 * Tests the visualizers that follow one property of a ValueTree and draw it: the horizontal
 * slider's conversion of the property to the float it paints and its repaint requests, the rotary
 * knob's pointer position and pixels, and the toggle's fill. RecordingSlider captures the float
 * handed to paintValue instead of drawing it. render draws a component with its children into a
 * transparent image for pixel checks, while paintOnce calls only paint.
 */
#include "widgets/exl/HorizontalSliderVisualizer.h"
#include "widgets/exl/RotarySliderVisualizer.h"
#include "widgets/exl/ToggleButtonVisualizer.h"
#include "widgets/exl/UiIdentifiers.h"

#include "tests/widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

namespace
{
const juce::Identifier valueId { "Value" };

struct RecordingSlider : exl::HorizontalSliderVisualizer
{
    using exl::HorizontalSliderVisualizer::HorizontalSliderVisualizer;
    using exl::HorizontalSliderVisualizer::paintValue;
    // Records the value instead of drawing; the using-declaration above keeps any base overloads
    // of paintValue visible beside this override.
    void paintValue (juce::Graphics&, float v) override { painted.push_back (v); }
    std::vector<float> painted;
};

juce::Image render (juce::Component& component)
{
    juce::Image image (juce::Image::ARGB, component.getWidth(), component.getHeight(), true);
    juce::Graphics g (image);
    component.paintEntireComponent (g, false);
    return image;
}

void paintOnce (juce::Component& component)
{
    // std::max keeps the image at least 1 x 1, so a component that has no size yet still gets
    // painted.
    juce::Image image (juce::Image::ARGB, std::max (1, component.getWidth()), std::max (1, component.getHeight()), true);
    juce::Graphics g (image);
    component.paint (g);
}
} // namespace

TEST (ValueVisualizer, FollowsThePropertyFromConstructionAndConvertsForThePainter)
{
    juce::ValueTree tree ("ParameterValuesModel");
    RecordingSlider slider (tree, valueId);
    slider.setSize (10, 10);

    // Before the property exists the current value is void, and the paint that follows records
    // 0.0f.
    EXPECT_TRUE (slider.getCurrentValue().isVoid());
    paintOnce (slider);

    tree.setProperty (valueId, 0.2, nullptr);
    // 0.2 is overwritten before any paint, so it never reaches painted; only the value current at
    // paint time is recorded.
    tree.setProperty (valueId, "0.75", nullptr); // text is parsed
    paintOnce (slider);

    tree.setProperty (valueId, 1.5, nullptr); // never clamped
    paintOnce (slider);

    EXPECT_EQ (slider.painted, (std::vector<float> { 0.0f, 0.75f, 1.5f }));
}

TEST (ValueVisualizer, StartsWithAnExistingValue)
{
    juce::ValueTree tree ("ParameterValuesModel");
    tree.setProperty (valueId, 0.4, nullptr);
    RecordingSlider slider (tree, valueId);
    slider.setSize (10, 10);
    paintOnce (slider);
    EXPECT_EQ (slider.painted, (std::vector<float> { 0.4f }));
}

TEST (ValueVisualizer, AsksForARepaintOfItselfWheneverItsValueChanges)
{
    juce::ValueTree tree ("ParameterValuesModel");
    juce::Component parent;
    parent.setSize (200, 100);
    parent.setVisible (true);
    RecordingSlider slider (tree, valueId);
    parent.addAndMakeVisible (slider);
    slider.setBounds (20, 10, 40, 40);
    // The recorder sits on the parent, so the slider's requests arrive in parent coordinates, the
    // same ones slider.getBounds() uses.
    auto& repaints = widgets_test::RepaintRecorder::attachTo (parent);

    for (const auto& value : { juce::var (0.2), juce::var (0.9), juce::var ("0.1") })
    {
        repaints.clear();
        tree.setProperty (valueId, value, nullptr);
        EXPECT_TRUE (repaints.covers (slider.getBounds())) << value.toString();
    }

    repaints.clear();
    // A property other than valueId must cause no repaint at all.
    tree.setProperty ("Other", 1.0, nullptr);
    EXPECT_FALSE (repaints.any()); // another property is none of its business
}

namespace
{
struct KnobCase
{
    int width, height;
    float value;
    float expectedX, expectedY;
};

// The expectations centre the track in the largest square that fits, with radius (side - 20) / 3.
// For 100 x 60 the square is (20, 0, 60, 60) with centre (50, 30), and 0.5 puts the dot 40 / 3
// straight above it. Values 0 and 1 sit 2.5 rad to either side of straight up, at x = cx ∓ r sin
// 2.5 and y = cy - r cos 2.5.
const KnobCase knobCases[] = {
    { 100, 60, 0.5f, 50.0f, 30.0f - 40.0f / 3.0f },
    { 60, 100, 0.5f, 30.0f, 20.0f + 30.0f - 40.0f / 3.0f },
    { 15, 15, 0.5f, 10.0f, 10.0f }, // too small for a track: the dot sits at (x0 + 10, y0 + 10)
    { 100, 100, 0.0f, 50.0f - (80.0f / 3.0f) * std::sin (2.5f), 50.0f - (80.0f / 3.0f) * std::cos (2.5f) },
    { 100, 100, 1.0f, 50.0f + (80.0f / 3.0f) * std::sin (2.5f), 50.0f - (80.0f / 3.0f) * std::cos (2.5f) },
};

struct KnobPointer : ::testing::TestWithParam<KnobCase> {};
} // namespace

TEST_P (KnobPointer, SitsOnItsTrack)
{
    const auto& c = GetParam();
    const auto centre = exl::RotarySliderVisualizer::pointerCentre (c.width, c.height, c.value);
    EXPECT_NEAR (centre.x, c.expectedX, 1.0e-4f);
    EXPECT_NEAR (centre.y, c.expectedY, 1.0e-4f);
}

INSTANTIATE_TEST_SUITE_P (Cases, KnobPointer, ::testing::ValuesIn (knobCases));

TEST (RotarySliderVisualizer, PaintsDiscAndPointerInTheCentredSquare)
{
    juce::ValueTree tree ("ParameterValuesModel");
    tree.setProperty (valueId, 0.5, nullptr);
    exl::RotarySliderVisualizer knob (tree, valueId);
    knob.setSize (100, 60);

    const auto image = render (knob);

    EXPECT_EQ (image.getPixelAt (10, 30).getAlpha(), 0);   // left of the square (20, 0, 60, 60)
    EXPECT_EQ (image.getPixelAt (90, 30).getAlpha(), 0);   // right of it
    // With the centre at (50, 30) and radius 40 / 3, the dot's centre lies near y = 16.7, so pixel
    // (50, 17) falls inside it.
    EXPECT_EQ (image.getPixelAt (50, 17).getARGB(), 0xffffffffu); // the pointer, straight up
    const auto innerDisc = image.getPixelAt (50, 48);
    EXPECT_EQ (innerDisc.getAlpha(), 255);
    EXPECT_LT (innerDisc.getBrightness(), 0.15f);
    const auto rimTop = image.getPixelAt (50, 1);
    EXPECT_GT (rimTop.getBrightness(), 0.6f); // the light top of the rim

    // At 0 the dot turns 2.5 rad to about (42, 40.7), so (50, 17) loses its white.
    tree.setProperty (valueId, 0.0, nullptr);
    const auto turned = render (knob);
    EXPECT_LT (turned.getPixelAt (50, 17).getBrightness(), 0.5f); // the dot has moved away
}

namespace
{
struct ToggleCase
{
    juce::var value;
    bool on;
};

// The void case stands for a property never set; any non-zero number counts as on, so 0.3 fills
// like 1.0.
const ToggleCase toggleCases[] = {
    { juce::var(), false }, { juce::var (0.0), false }, { juce::var (0.3), true }, { juce::var (1.0), true },
};

struct TogglePaint : ::testing::TestWithParam<ToggleCase> {};
} // namespace

TEST_P (TogglePaint, FillsOnOrOffColourForAnyNonZeroValue)
{
    const auto& c = GetParam();
    juce::ValueTree tree ("ParameterValuesModel");
    // Void cases leave the property unset, so the toggle starts without a value.
    if (! c.value.isVoid())
        tree.setProperty (valueId, c.value, nullptr);

    exl::ToggleButtonVisualizer toggle (tree, valueId);
    toggle.setSize (80, 20);
    const auto image = render (toggle);

    const auto expected = c.on ? exl::accentColour : exl::ToggleButtonVisualizer::offColour;
    // (3, 10) lies inside the 80 x 20 fill, away from its corners, so it shows the plain fill
    // colour.
    EXPECT_EQ (image.getPixelAt (3, 10).getARGB(), expected.getARGB());
    // (0, 0) lies in a rounded corner, so that pixel is not fully opaque.
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha() < 255, true); // rounded corner
}

INSTANTIATE_TEST_SUITE_P (Cases, TogglePaint, ::testing::ValuesIn (toggleCases));
