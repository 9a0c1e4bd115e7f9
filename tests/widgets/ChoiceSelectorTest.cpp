/*
 * Tests the selector widget that shows a choice parameter as one button per option, stacked in its
 * area. It highlights the current option and sets the parameter on left clicks. The layout cases
 * check button bounds for a given gap and margin. The fixture tests click buttons through their
 * click listeners, then read the parameter and the highlights back. The paint cases check which
 * fill is chosen for hover and selection.
 */
#include "widgets/exl/ChoiceSelector.h"
#include "widgets/exl/UiIdentifiers.h"

#include "tests/widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

using widgets_test::HostRecorder;
using widgets_test::makeMouseEvent;
using widgets_test::withButton;

namespace
{
struct Parameters
{
    explicit Parameters (int numOptions)
    {
        juce::StringArray names;
        for (int i = 0; i < numOptions; ++i)
            names.add ("Option " + juce::String (i));

        // Options are named "Option 0" upwards, so a button's name can be checked against its
        // index. The parameter starts at index 0.
        choice = &owner.add (std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { "Choice", 1 }, "Choice", names, 0));
    }

    widgets_test::ParameterOwner owner;
    juce::AudioParameterChoice* choice = nullptr;
};

struct LayoutCase
{
    const char* name;
    int numOptions, width, height, gap, margin;
    std::vector<juce::Rectangle<int>> expected;
};

// The inner area is the size less twice the margin. Each button's height is the inner height less
// the gaps between buttons, divided by their count. For four buttons in 150 by 125 with gap and
// margin 5: 125 − 10 − 3 × 5 = 100, so 25 each, at y = 5, 35, 65 and 95. A height of 101 leaves
// one spare pixel below the last button. Margins wider than the size give empty bounds at the
// margin corner.
const LayoutCase layoutCases[] = {
    { "fourWithGapAndMargin", 4, 150, 125, 5, 5, { { 5, 5, 140, 25 }, { 5, 35, 140, 25 }, { 5, 65, 140, 25 }, { 5, 95, 140, 25 } } },
    { "threeWithoutMargin", 3, 50, 100, 5, 0, { { 0, 0, 50, 30 }, { 0, 35, 50, 30 }, { 0, 70, 50, 30 } } },
    { "remainderStaysAtTheBottom", 3, 50, 101, 5, 0, { { 0, 0, 50, 30 }, { 0, 35, 50, 30 }, { 0, 70, 50, 30 } } },
    { "oneFillsTheInnerArea", 1, 50, 40, 5, 3, { { 3, 3, 44, 34 } } },
    { "tooSmallForTheMargins", 2, 8, 8, 2, 5, { { 5, 5, 0, 0 }, { 5, 5, 0, 0 } } },
};

struct SelectorLayout : ::testing::TestWithParam<LayoutCase> {};
} // namespace

TEST_P (SelectorLayout, StacksTheButtons)
{
    const auto& c = GetParam();
    Parameters p (c.numOptions);
    exl::ChoiceSelector selector (p.choice);
    selector.setGap (c.gap);
    selector.setMargin (c.margin);
    // The bounds are checked right after setSize, so the layout must already follow from it, with
    // the gap and margin set beforehand.
    selector.setSize (c.width, c.height);

    ASSERT_EQ (selector.getNumButtons(), (int) c.expected.size());
    for (int i = 0; i < selector.getNumButtons(); ++i)
        EXPECT_EQ (selector.getButton (i)->getBounds(), c.expected[(size_t) i]) << i;
}

INSTANTIATE_TEST_SUITE_P (Cases, SelectorLayout, ::testing::ValuesIn (layoutCases),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

namespace
{
struct ChoiceSelectorTest : ::testing::Test
{
    ChoiceSelectorTest()
    {
        // Index 2 is set before the selector exists, so the selector must pick it up when it is
        // built.
        p.choice->setValueNotifyingHost (p.choice->convertTo0to1 (2.0f));
        selector = std::make_unique<exl::ChoiceSelector> (p.choice);
        // Gives the buttons their bounds before any click or highlight check.
        selector->setSize (100, 100);
    }

    void click (int option, int button = juce::ModifierKeys::leftButtonModifier)
    {
        auto& b = *selector->getButton (option);
        // Calls the button's click listener directly with an event at (2, 2) in the button's own
        // space, carrying the given mouse button.
        b.getClickListener().mouseUp (makeMouseEvent (b, { 2.0f, 2.0f }, withButton (button)));
    }

    int index() const { return exl::ChoiceParameterModel::currentIndexOf (*p.choice); }

    std::vector<bool> highlighted() const
    {
        std::vector<bool> result;
        for (int i = 0; i < selector->getNumButtons(); ++i)
            result.push_back (selector->getButton (i)->isSelected());
        return result;
    }

    Parameters p { 4 };
    std::unique_ptr<exl::ChoiceSelector> selector;
};
} // namespace

TEST_F (ChoiceSelectorTest, NamesTheButtonsAndHighlightsTheCurrentOption)
{
    ASSERT_EQ (selector->getNumButtons(), 4);
    EXPECT_EQ (selector->getButton (1)->getName(), "Option 1");
    EXPECT_EQ (highlighted(), (std::vector<bool> { false, false, true, false }));
    // The selector starts its model's timer, which is how outside changes are followed while it is
    // open.
    EXPECT_TRUE (selector->getModel().isTimerRunning());
}

TEST_F (ChoiceSelectorTest, ALeftClickSelectsTheOptionAndSetsTheParameter)
{
    HostRecorder host (*p.choice);

    // A right click writes nothing.
    click (0, juce::ModifierKeys::rightButtonModifier);
    EXPECT_EQ (host.sequence(), "");

    click (0);
    EXPECT_EQ (index(), 0);
    EXPECT_EQ (highlighted(), (std::vector<bool> { true, false, false, false }));
    EXPECT_EQ (host.sequence(), "b v e");

    click (0); // the selected option again: written again, in one gesture
    EXPECT_EQ (host.sequence(), "b v e b v e");
}

TEST_F (ChoiceSelectorTest, FollowsTheParameterWhileOpen)
{
    p.choice->setValueNotifyingHost (p.choice->convertTo0to1 (3.0f));
    // The timer callback is run by hand instead of waiting for the timer to fire.
    selector->getModel().timerCallback();
    EXPECT_EQ (highlighted(), (std::vector<bool> { false, false, false, true }));
}

TEST (ChoiceSelectorWithoutChoices, IsEmpty)
{
    widgets_test::ParameterOwner owner;
    auto& continuous = owner.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "Mix", 1 }, "Mix", 0.0f, 1.0f, 0.5f));
    // A continuous parameter has no options, so the selector makes no buttons at any size.
    exl::ChoiceSelector selector (&continuous);
    selector.setSize (100, 100);
    EXPECT_EQ (selector.getNumButtons(), 0);
}

namespace
{
struct OptionPaintCase
{
    bool hovered, selected;
    juce::Colour expected;
};

struct OptionPaint : ChoiceSelectorTest, ::testing::WithParamInterface<OptionPaintCase> {};
} // namespace

TEST_P (OptionPaint, HoverTakesPrecedenceOverSelection)
{
    const auto& c = GetParam();
    juce::Image image (juce::Image::ARGB, 100, 30, true);
    {
        juce::Graphics g (image);
        // Empty text leaves the centre pixel showing only the fill. With hover set, the hover
        // colour wins whether or not the option is selected.
        selector->paintOption (g, { 0.0f, 0.0f, 100.0f, 30.0f }, "", c.hovered, c.selected);
    }
    EXPECT_EQ (image.getPixelAt (50, 15).getARGB(), c.expected.getARGB());
    EXPECT_LT (image.getPixelAt (0, 0).getAlpha(), 255); // rounded corner
}

INSTANTIATE_TEST_SUITE_P (Cases, OptionPaint, ::testing::Values (
    OptionPaintCase { true, true, juce::Colour::fromRGB (145, 62, 67) },
    OptionPaintCase { true, false, juce::Colour::fromRGB (145, 62, 67) },
    OptionPaintCase { false, true, juce::Colour::fromRGB (125, 53, 57) },
    OptionPaintCase { false, false, exl::accentColour }));
