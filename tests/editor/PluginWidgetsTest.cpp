/*
 * Tests the plugin's small widgets against a FakeComponentData, checking both the host traffic
 * they cause and the pixels they paint. The widgets covered are the global knob, the captioned
 * small slider, the attached slider with its right-click reset menu, the solo toggle, the SVG
 * image and its XML record. Painting tests snapshot a widget through pixelOf and compare colours
 * within a per-channel tolerance. Click tests place the widgets in the fake's host component and
 * send real mouse events through a DesktopMouse, so they need a display and skip without one. A
 * parameter value reaches a widget's drawing only after data.tick(), so tests tick between setting
 * a value and reading pixels.
 */
#include "editor/Style.h"
#include "tests/editor/EditorTestSupport.h"
#include "widgets/AttachedSlider.h"
#include "widgets/GlobalControlsSlider.h"
#include "widgets/Image.h"
#include "widgets/SliderRightClickMenu.h"
#include "widgets/SmallSlider.h"
#include "widgets/SmallToggleButton.h"

#include <BinaryData.h>
#include <gtest/gtest.h>

using editor_test::DesktopMouse;
using editor_test::FakeComponentData;
using editor_test::haveDisplay;
using editor_test::pixelOf;
using widgets_test::HostRecorder;
using widgets_test::runPendingMessages;

namespace
{
// All four channels are compared, alpha included, each within the tolerance. Anti-aliasing and
// blending rounding therefore don't fail a colour check, but a colour that matches in RGB and not
// in alpha still does.
bool near (juce::Colour a, juce::Colour b, int tolerance = 3)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
           && std::abs (a.getBlue() - b.getBlue()) <= tolerance && std::abs (a.getAlpha() - b.getAlpha()) <= tolerance;
}

struct PluginWidgets : ::testing::Test
{
    FakeComponentData data;
};

TEST_F (PluginWidgets, GlobalKnobDrawsItsDiscAndAPointerMarkForTheValue)
{
    GlobalControlsSlider slider (data, "PreGain");
    slider.setBounds (0, 0, 60, 40);
    // The disc is centred in the 60 x 40 bounds: (60 − 28) / 2 = 16 and (40 − 28) / 2 = 6, giving
    // a centre of (30, 20) and a radius of 14.
    EXPECT_EQ (slider.getOutline().getBounds(), juce::Rectangle<float> (16.0f, 6.0f, 28.0f, 28.0f));

    data.preGain->setValueNotifyingHost (0.5f);
    data.tick();

    // At 0.5 the mark (26.5, 4, 7, 12) stands straight up from the centre.
    EXPECT_TRUE (near (pixelOf (slider, 30, 10), palette::shadow));
    // (30, 30) lies in the lower half of the disc, away from the mark, so it shows the disc
    // colour.
    EXPECT_TRUE (near (pixelOf (slider, 30, 30), palette::foreground));
    EXPECT_TRUE (near (pixelOf (slider, 36, 10), palette::foreground)); // beside the mark

    // At 0 the mark has turned 2.5 rad anticlockwise: the top is plain disc again.
    data.preGain->setValueNotifyingHost (0.0f);
    data.tick();
    EXPECT_TRUE (near (pixelOf (slider, 30, 10), palette::foreground));

    // The shadow darkens the corner beyond the disc, nothing reaches far outside it.
    EXPECT_GT (pixelOf (slider, 15, 20).getAlpha(), 0);
    // (2, 2) is about 33 units from the disc centre, some 19 beyond its edge, so the shadow must
    // have faded to full transparency by then.
    EXPECT_EQ (pixelOf (slider, 2, 2).getAlpha(), 0);
}

struct SmallSliderCase
{
    // height is the widget's whole height, and knobHeight the slider height the layout must give
    // for it.
    int height, knobHeight;
};

class SmallSliderLayout : public PluginWidgets, public ::testing::WithParamInterface<SmallSliderCase> {};

TEST_P (SmallSliderLayout, GivesTheCaptionTheBottomTwentyUnits)
{
    SmallSlider small (data, "PreGain");
    small.setBounds (0, 0, 60, GetParam().height);
    EXPECT_EQ (small.getSlider().getBounds(), juce::Rectangle<int> (0, 0, 60, GetParam().knobHeight));
    EXPECT_EQ (small.getCaption(), "Pre Gain");
}

// Heights at or below the 20-unit caption leave the knob zero high instead of negative: 60 gives
// 60 − 20 = 40, while 15 and 20 both give 0.
INSTANTIATE_TEST_SUITE_P (Heights, SmallSliderLayout,
                          ::testing::Values (SmallSliderCase { 60, 40 }, SmallSliderCase { 15, 0 }, SmallSliderCase { 20, 0 }));

struct ClickedWidgets : PluginWidgets
{
    void SetUp() override
    {
        // GTEST_SKIP in SetUp skips the test body, but TearDown still runs; mouse is then empty
        // and resetting it does nothing.
        if (! haveDisplay())
            GTEST_SKIP() << "needs an X server (run under xvfb-run)";

        data.hostComponent.addAndMakeVisible (slider);
        slider.setBounds (100, 100, 60, 60);
        data.hostComponent.addAndMakeVisible (toggle);
        toggle.setBounds (200, 100, 80, 30);
        mouse = std::make_unique<DesktopMouse> (data.hostComponent);
    }

    void TearDown() override
    {
        // The mouse goes first, then queued messages are delivered while the fixture's widgets
        // still exist, since members outlive TearDown.
        mouse.reset();
        runPendingMessages();
    }

    // The popup id changes each time a menu opens, so this asks the popup host for the newest
    // menu.
    juce::Component* openMenu() { return data.popupHost.getContentComponent (slider.getResetMenuClient().getPopupId()); }

    AttachedSlider slider { data, "PreGain" };
    SmallToggleButton toggle { data, "Solo" };
    std::unique_ptr<DesktopMouse> mouse;
};

TEST_F (ClickedWidgets, ResetMenuOpensBelowTheSliderAndResetsInOneGesture)
{
    data.preGain->setValueNotifyingHost (0.9f);
    // The recorder is attached after the value is set to 0.9, so that change is not recorded and
    // the empty-sequence check below holds.
    HostRecorder host (*data.preGain);

    mouse->click (slider, { 30, 30 }, juce::ModifierKeys::rightButtonModifier);
    auto* menu = openMenu();
    ASSERT_NE (menu, nullptr);
    // The 100 x 35 menu is centred under the slider: its left edge is the slider centre 130 minus
    // half of 100, which is 80, and its top is the slider's bottom edge, 100 + 60 = 160.
    EXPECT_EQ (menu->getBounds(), juce::Rectangle<int> (80, 160, 100, 35));
    EXPECT_EQ (host.sequence(), ""); // a right click changes nothing by itself

    // A second right click while the menu is open opens no second one: its press, outside the
    // menu, closes the menu at once, and its release opens a fresh one in the same place.
    const auto firstId = slider.getResetMenuClient().getPopupId();
    mouse->press (slider, { 30, 30 }, juce::ModifierKeys::rightButtonModifier);
    EXPECT_EQ (data.popupHost.getNumPopups(), 0);
    mouse->release (slider, { 30, 30 });
    EXPECT_EQ (data.popupHost.getNumPopups(), 1);
    EXPECT_FALSE (data.popupHost.exists (firstId));
    // Ids grow with each new menu, so the replacement can be told apart from the one that was
    // closed.
    EXPECT_GT (slider.getResetMenuClient().getPopupId(), firstId);
    menu = openMenu();
    ASSERT_NE (menu, nullptr);
    EXPECT_EQ (menu->getBounds(), juce::Rectangle<int> (80, 160, 100, 35));

    host.clear();
    // (50, 17) is the middle of the 100 x 35 menu; the left click there resets the value as one
    // begin, value and end sequence.
    mouse->click (*menu, { 50, 17 }, juce::ModifierKeys::leftButtonModifier);
    EXPECT_EQ (host.sequence(), "b v e");
    const juce::RangedAudioParameter& preGain = *data.preGain;
    EXPECT_FLOAT_EQ (preGain.getValue(), preGain.getDefaultValue());

    // The menu's disappearance is checked only after pending messages run, so it need not happen
    // inside the click itself.
    runPendingMessages();
    EXPECT_EQ (data.popupHost.getNumPopups(), 0);
}

TEST_F (ClickedWidgets, RightClickOnADisabledSliderOpensNothing)
{
    slider.setEnabled (false);
    mouse->click (slider, { 30, 30 }, juce::ModifierKeys::rightButtonModifier);
    EXPECT_EQ (data.popupHost.getNumPopups(), 0);
}

TEST_F (ClickedWidgets, ToggleTurnsOnAndOffOneGestureEachAndShowsItOnceTheValueIsBack)
{
    HostRecorder host (*data.solo);
    // The tick brings the off state into the toggle, so the pixel at (3, 15), just inside its left
    // edge, is checked while still dark.
    data.tick();
    EXPECT_FALSE (near (pixelOf (toggle, 3, 15), palette::text));

    mouse->click (toggle, { 40, 15 }, juce::ModifierKeys::leftButtonModifier);
    // A click is one whole gesture and changes the parameter at once, but the box shows it only
    // after the next tick.
    EXPECT_EQ (host.sequence(), "b v e");
    EXPECT_TRUE (data.solo->get());

    data.tick();
    EXPECT_TRUE (near (pixelOf (toggle, 3, 15), palette::text)); // the box turned light

    mouse->click (toggle, { 40, 15 }, juce::ModifierKeys::leftButtonModifier);
    EXPECT_FALSE (data.solo->get());
}

TEST_F (ClickedWidgets, DisabledToggleShowsTheVeilAndIgnoresClicks)
{
    // Ticking before disabling makes the box paint the off value, so only the veil can account for
    // the disabled colour.
    data.tick();
    toggle.setEnabled (false);
    EXPECT_TRUE (near (pixelOf (toggle, 3, 15), palette::disabledOverlay));

    mouse->click (toggle, { 40, 15 }, juce::ModifierKeys::leftButtonModifier);
    EXPECT_FALSE (data.solo->get());
}

TEST_F (PluginWidgets, ResetMenuWithoutParameterClosesAtOnce)
{
    // Counts destroy calls, and exists reports true only until the first one. This lets the test
    // see that a menu given no parameter destroys its own popup inside the constructor.
    struct Handle : exl::IPopupHandle
    {
        void setSize (int, int) override {}
        void destroy() override { ++destroyed; }
        bool exists() override { return destroyed == 0; }
        int destroyed = 0;
    } handle;

    SliderRightClickMenu menu (nullptr, handle);
    EXPECT_EQ (handle.destroyed, 1);
}

TEST_F (PluginWidgets, ResetMenuSaysResetOnThePanelColour)
{
    exl::PopupClient handle;
    SliderRightClickMenu menu (data.preGain, handle);
    menu.setBounds (0, 0, 100, 35);
    // (6, 17) sits at the left middle of the 100 x 35 menu, clear of the caption, so it shows the
    // panel fill.
    EXPECT_TRUE (near (pixelOf (menu, 6, 17), palette::panel));
    EXPECT_EQ (pixelOf (menu, 0, 0).getAlpha(), 0); // rounded corner
}

TEST (ImageWidget, FitsTheDrawingUniformlyAndCentred)
{
    Image logo (BinaryData::tollomar_logo_svg);
    ASSERT_NE (logo.getDrawable(), nullptr);
    logo.setBounds (0, 0, 100, 20);
    const auto snapshot = logo.createComponentSnapshot (logo.getLocalBounds(), true, 1.0f);

    // The start values lie outside the area, so an empty snapshot leaves bottom − top at −21 and
    // fails the height check.
    int top = 20, bottom = -1, left = 100, right = -1;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 100; ++x)
            if (snapshot.getPixelAt (x, y).getAlpha() > 0)
            {
                top = std::min (top, y);
                bottom = std::max (bottom, y);
                left = std::min (left, x);
                right = std::max (right, x);
            }

    // The 30 x 4 drawing becomes 100 x 13.33 in rows 3.33 .. 16.67.
    EXPECT_GE (top, 3);
    // The limits allow about one pixel of anti-aliasing around rows 3.33 to 16.67 and demand at
    // least 9 rows of height. Across, the drawing must come within 5 pixels of both edges.
    EXPECT_LE (bottom, 16);
    EXPECT_GE (bottom - top, 9);
    EXPECT_LE (left, 5);
    EXPECT_GE (right, 94);
}

TEST (ImageWidget, DrawsNothingForMissingOrBrokenText)
{
    // The null pointer and the text without '<' must give no drawable. "<svg" is an unfinished
    // document whose drawable is not checked; it is only required to paint nothing.
    for (const char* text : { (const char*) nullptr, "not svg at all", "<svg" })
    {
        Image image (text);
        if (text == nullptr || text[0] != '<')
        {
            EXPECT_EQ (image.getDrawable(), nullptr);
        }
        image.setBounds (0, 0, 10, 10);
        EXPECT_EQ (image.createComponentSnapshot (image.getLocalBounds()).getPixelAt (5, 5).getAlpha(), 0);
    }
}

TEST (SvgDrawableRecord, ReadsBytesAbove127AsTheirOwnCharacters)
{
    // The title holds the lone byte 0xE9, which is not valid UTF-8 by itself. The record must read
    // it as code point U+00E9, the same one the UTF-8 pair 0xC3 0xA9 gives.
    const char text[] = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 10 10\"><title>caf\xe9</title>"
                        "<rect width=\"10\" height=\"10\" fill=\"#ff0000\"/></svg>";
    SvgDrawable svg (text);
    ASSERT_NE (svg.xml, nullptr);
    EXPECT_EQ (svg.xml->getChildByName ("title")->getAllSubText(), juce::String (juce::CharPointer_UTF8 ("caf\xc3\xa9")));
    // The drawable is still built from the same text.
    EXPECT_NE (svg.drawable, nullptr);
}
} // namespace
