// What the kit's widgets put on screen, read back from images painted off-screen and sampled at
// points clear of edges; expected colours come from the kit's drawing rules.

#include "engine/SampleBuffer.h"
#include "widgets/exl/ChoiceSelector.h"
#include "widgets/exl/SpectrumAnalyzerComponent.h"

#include "tests/widgets/SpectrumTestSupport.h"
#include "tests/widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using widgets_test::colourNear;

juce::Image snapshotOf (juce::Component& component)
{
    return component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f);
}

TEST (DefaultSpectrumFill, FadesFromOpaqueRedAtTheTopToAQuarterAtTheBottom)
{
    constexpr int width = 400;
    constexpr int height = 160;
    SampleBuffer buffer;
    buffer.prepare (48000.0);
    exl::SpectrumAnalyzerComponent view (buffer);
    view.setBounds (0, 0, width, height);

    // Loud enough that the curve runs far above the top edge: the fill covers every row.
    ASSERT_TRUE (spectrum_test::feedLoudNoise ({ &buffer }, { &view.getAnalyzer() }));
    const auto image = snapshotOf (view);

    for (const auto x : { 100, 200, 300 })
        for (const auto y : { 0, 20, 60, 80, 120, 159 })
        {
            const auto position = ((float) y + 0.5f) / (float) height;
            const auto alpha = (juce::uint8) std::lround (255.0f + (64.0f - 255.0f) * position);
            EXPECT_TRUE (colourNear (image.getPixelAt (x, y), juce::Colours::red.withAlpha (alpha), 4))
                << "at (" << x << ", " << y << ")";
        }
}

// A selector on the desktop: the pointer's real position decides which option is hovered.
struct HoveredSelector : ::testing::Test
{
    static constexpr int currentOption = 2;

    HoveredSelector()
    {
        juce::StringArray names { "Option 0", "Option 1", "Option 2", "Option 3" };
        choice = &owner.add (std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { "Choice", 1 }, "Choice", names, currentOption));
        selector = std::make_unique<exl::ChoiceSelector> (choice);
        selector->setGap (5);
        selector->setMargin (5);
        selector->setBounds (200, 200, 150, 125);
    }

    ~HoveredSelector() override
    {
        if (selector->isOnDesktop())
            selector->removeFromDesktop();
    }

    // A pixel of an option, left of its centred text.
    juce::Colour optionPixel (const juce::Image& image, int option) const
    {
        const auto bounds = selector->getButton (option)->getBoundsInParent();
        return image.getPixelAt (bounds.getX() + 3, bounds.getCentreY());
    }

    widgets_test::ParameterOwner owner;
    juce::AudioParameterChoice* choice = nullptr;
    std::unique_ptr<exl::ChoiceSelector> selector;
};

TEST_F (HoveredSelector, PaintsTheHoveredOptionLighterThanTheSelectedOneAndHoverWins)
{
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
        GTEST_SKIP() << "needs a display for the pointer";

    widgets_test::PointerRestorer pointer;
    selector->addToDesktop (0);
    selector->setVisible (true);
    const auto hovered = juce::Colour::fromRGB (145, 62, 67);
    const auto selected = juce::Colour::fromRGB (125, 53, 57);
    const auto plain = juce::Colour (0xffaf4b51);

    ASSERT_TRUE (widgets_test::hoverOver (*selector->getButton (1), { 70, 12 }));
    auto image = snapshotOf (*selector);
    EXPECT_TRUE (colourNear (optionPixel (image, 1), hovered, 1));
    EXPECT_TRUE (colourNear (optionPixel (image, currentOption), selected, 1));
    EXPECT_TRUE (colourNear (optionPixel (image, 0), plain, 1));

    ASSERT_TRUE (widgets_test::hoverOver (*selector->getButton (currentOption), { 70, 12 }));
    image = snapshotOf (*selector);
    EXPECT_TRUE (colourNear (optionPixel (image, currentOption), hovered, 1));
    EXPECT_TRUE (colourNear (optionPixel (image, 1), plain, 1));
}
} // namespace
