/*
 * Builds the real plugin processor through createPluginFilter inside a temporary home folder and
 * opens its editor. The tests cover the layout, the typeface, scaling, the stored scale,
 * sample-buffer lookup, the parameter-values tree and the mouse path from an attached slider to
 * the host. The editor's transform is the host scale factor times a user scale kept in the GUI
 * state tree. That user scale is saved to a settings file under the temporary home, so one
 * editor's choice opens the next. Tests that send mouse events need a display and skip without
 * one.
 */
#include "core/TollomarPluginProcessor.h"
#include "editor/TollomarPluginEditor.h"
#include "tests/editor/EditorTestSupport.h"
#include "widgets/AttachedSlider.h"

#include <gtest/gtest.h>

#include <cstdlib>

// Defined by the plugin itself; the fixture casts its result to the concrete processor type.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

using editor_test::DesktopMouse;
using editor_test::haveDisplay;
using editor_test::TemporaryHome;
using widgets_test::HostRecorder;
using widgets_test::runPendingMessages;

namespace
{
struct EditorTest : ::testing::Test
{
    std::unique_ptr<TollomarPluginEditor> openEditor()
    {
        // The dynamic_cast yields null if createEditor returns any other editor type, which the
        // first test checks before using the result.
        return std::unique_ptr<TollomarPluginEditor> (dynamic_cast<TollomarPluginEditor*> (processor->createEditor()));
    }

    // home is declared before processor, so it is set up first and torn down last, and every
    // settings read and write by the processor and its editors stays inside it.
    TemporaryHome home;
    std::unique_ptr<TollomarPluginProcessor> processor { dynamic_cast<TollomarPluginProcessor*> (createPluginFilter()) };
};

TEST_F (EditorTest, OpensAtTheLogicalSizeWithTheChildrenWhereTheyBelong)
{
    const auto editor = openEditor();
    ASSERT_NE (editor, nullptr);
    // The logical size is 1000 x 520: a 200-high visualizer above a 320-high front plate.
    EXPECT_EQ (editor->getWidth(), 1000);
    EXPECT_EQ (editor->getHeight(), 520);
    EXPECT_FALSE (editor->isResizable());

    const auto& layout = editor->getLayout();
    EXPECT_EQ (layout.visualizer, juce::Rectangle<int> (0, 0, 1000, 200));
    EXPECT_EQ (layout.frontplate, juce::Rectangle<int> (0, 200, 1000, 320));
    // The glow is the top 10 rows of the front plate.
    EXPECT_EQ (layout.visualizerGlow, juce::Rectangle<int> (0, 200, 1000, 10));
    EXPECT_EQ (layout.leftEngineHeader, juce::Rectangle<int> (5, 220, 410, 30));
    EXPECT_EQ (layout.leftEngineSliders, juce::Rectangle<int> (50, 250, 320, 270));
    // The right side mirrors the left: 1000 − 5 − 410 = 585 for the header and 1000 − 50 − 320 =
    // 630 for the sliders.
    EXPECT_EQ (layout.rightEngineHeader, juce::Rectangle<int> (585, 220, 410, 30));
    EXPECT_EQ (layout.rightEngineSliders, juce::Rectangle<int> (630, 250, 320, 270));
    // The 260-wide global controls fill the gap between the two slider columns, from 370 to 630.
    EXPECT_EQ (layout.globalControls, juce::Rectangle<int> (370, 220, 260, 300));
}

TEST (EditorLayout, BelowTheVisualizerHeightOnlyTheVisualizerHasHeight)
{
    // With only 150 rows, the visualizer takes them all and every area below it collapses to zero
    // height instead of going negative.
    const auto layout = TollomarPluginEditor::Layout::compute (1000, 150);
    EXPECT_EQ (layout.visualizer, juce::Rectangle<int> (0, 0, 1000, 150));
    for (const auto& bounds : { layout.frontplate, layout.visualizerGlow, layout.leftEngineHeader, layout.leftEngineSliders,
                                layout.rightEngineHeader, layout.rightEngineSliders, layout.globalControls })
        EXPECT_EQ (bounds.getHeight(), 0);
}

TEST_F (EditorTest, InstallsTheEmbeddedTypefaceForEveryDefaultFont)
{
    const auto editor = openEditor();
    // Once an editor exists, a default font at an arbitrary size must resolve to the embedded
    // face.
    const auto typeface = juce::LookAndFeel::getDefaultLookAndFeel().getTypefaceForFont (juce::Font (18.0f));
    ASSERT_NE (typeface, nullptr);
    EXPECT_EQ (typeface->getName(), "Bellota Text");
}

TEST_F (EditorTest, IsBlackAndDrawnAtHostScaleTimesUserScale)
{
    const auto editor = openEditor();
    EXPECT_FLOAT_EQ (editor->getUserScale(), 1.0f);
    EXPECT_TRUE (editor->getTransform().isIdentity());

    // While the user scale is 1, the host scale alone gives the transform.
    editor->setScaleFactor (2.0f);
    EXPECT_EQ (editor->getTransform(), juce::AffineTransform::scale (2.0f));

    editor->getGuiStateTree().setProperty ("ScaleFactor", 0.75, nullptr);
    // Both factors multiply: host 2 × user 0.75 = 1.5.
    EXPECT_EQ (editor->getTransform(), juce::AffineTransform::scale (1.5f));
    EXPECT_EQ (editor->getWidth(), 1000); // the logical size never changes

    // A snapshot at scale 1.5 renders the 1000-wide editor into 1500 pixels.
    const auto snapshot = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.5f);
    EXPECT_EQ (snapshot.getWidth(), 1500);
    EXPECT_EQ (snapshot.getPixelAt (10, 10), juce::Colours::black);
}

struct StoredScaleCase
{
    const char* stored;
    float expectedUserScale;
};

class EditorStoredScale : public EditorTest, public ::testing::WithParamInterface<StoredScaleCase> {};

TEST_P (EditorStoredScale, OpensAtTheStoredScaleWhenItIsUsable)
{
    // The text is written to the settings file before the editor opens, so the editor reads it
    // during construction.
    home.storeScale (GetParam().stored);
    const auto editor = openEditor();
    editor->setScaleFactor (2.0f);
    EXPECT_FLOAT_EQ (editor->getUserScale(), GetParam().expectedUserScale);
    EXPECT_EQ (editor->getTransform(), juce::AffineTransform::scale (2.0f * GetParam().expectedUserScale));
}

// Accepted values in these cases run from 0.5 to 2. Text that does not parse, zero, negatives and
// 7.5 all fall back to a user scale of 1, giving a transform of 2 × 1.
INSTANTIATE_TEST_SUITE_P (Settings, EditorStoredScale,
                          ::testing::Values (StoredScaleCase { "1.5", 1.5f }, StoredScaleCase { "1.25", 1.25f },
                                             StoredScaleCase { "0.5", 0.5f }, StoredScaleCase { "2", 2.0f },
                                             StoredScaleCase { "not a number", 1.0f }, StoredScaleCase { "0", 1.0f },
                                             StoredScaleCase { "-1", 1.0f }, StoredScaleCase { "7.5", 1.0f }));

TEST_F (EditorTest, ScaleChosenInOneEditorOpensTheNext)
{
    {
        const auto editor = openEditor();
        EXPECT_FALSE (home.settingsFile().existsAsFile()); // reading alone writes nothing
        editor->getGuiStateTree().setProperty ("ScaleFactor", 1.75, nullptr);
    } // closing writes what the 3 s timer has not written yet

    // The saved value is compared as the text "1.75", read from the file after the editor is gone.
    EXPECT_EQ (home.storedScale(), "1.75");

    const auto next = openEditor();
    EXPECT_FLOAT_EQ (next->getUserScale(), 1.75f);
}

TEST_F (EditorTest, SampleBuffersByIndexWithEveryOtherIndexTheInput)
{
    const auto editor = openEditor();
    auto& buffers = processor->audioProcessor->sampleBuffers;
    // Indices 1 and 2 give their own buffers; anything else, whether below, zero or past the end,
    // gives buffer 0.
    EXPECT_EQ (&editor->getSampleBuffer (1), &buffers[1]);
    EXPECT_EQ (&editor->getSampleBuffer (2), &buffers[2]);
    for (int other : { -1, 0, 3 })
        EXPECT_EQ (&editor->getSampleBuffer (other), &buffers[0]);
}

TEST_F (EditorTest, EveryParameterReachesTheValuesTreeWithinOneTick)
{
    const auto editor = openEditor();
    // The tree starts empty, and an unknown id gives null instead of failing.
    EXPECT_EQ (editor->getParameterValuesTree().getNumProperties(), 0);
    EXPECT_EQ (editor->getParameter ("NoSuchParameter"), nullptr);

    // Within 16 ms; run the message loop a little longer than one tick.
    const auto end = juce::Time::getMillisecondCounter() + 100;
    while (juce::Time::getMillisecondCounter() < end)
    {
        runPendingMessages();
        juce::Thread::sleep (1);
    }
    const auto ids = processor->getParameterIds();
    // There must be exactly one property per parameter id, so extra or missing entries both fail.
    EXPECT_EQ (editor->getParameterValuesTree().getNumProperties(), (int) ids.size());
    for (const auto& id : ids)
        EXPECT_TRUE (editor->getParameterValuesTree().hasProperty (juce::Identifier (id))) << id;
}

TEST_F (EditorTest, ResetMenuAndDragOfAWidgetOnTheEditorReachTheHostAsOneGestureEach)
{
    if (! haveDisplay())
        GTEST_SKIP() << "needs an X server (run under xvfb-run)";

    const auto editor = openEditor();
    AttachedSlider slider (*editor, "PreGain");
    editor->addAndMakeVisible (slider);
    slider.setBounds (400, 300, 60, 60);

    auto* parameter = editor->getParameter ("PreGain");
    ASSERT_NE (parameter, nullptr);
    parameter->setValueNotifyingHost (0.9f);
    HostRecorder host (*parameter);

    DesktopMouse mouse (*editor);
    mouse.click (slider, { 30, 30 }, juce::ModifierKeys::rightButtonModifier);
    // Here the editor itself holds the popups, so the menu is looked up by id on it.
    auto* menu = editor->getContentComponent (slider.getResetMenuClient().getPopupId());
    ASSERT_NE (menu, nullptr);
    // The menu is centred under the slider, as in the widget tests: 430 − 50 = 380 across and 300
    // + 60 = 360 down.
    EXPECT_EQ (menu->getBounds(), juce::Rectangle<int> (380, 360, 100, 35));

    mouse.click (*menu, { 50, 17 }, juce::ModifierKeys::leftButtonModifier);
    EXPECT_EQ (host.sequence(), "b v e");
    EXPECT_FLOAT_EQ (parameter->getValue(), parameter->getDefaultValue());

    runPendingMessages();
    EXPECT_EQ (editor->getNumPopups(), 0);

    // A left drag upwards raises the value, all of it one gesture.
    host.clear();
    const auto before = parameter->getValue();
    mouse.press (slider, { 30, 30 }, juce::ModifierKeys::leftButtonModifier);
    for (int step = 1; step <= 5; ++step)
        mouse.drag (slider, { 30, 30 - 4 * step }, juce::ModifierKeys::leftButtonModifier);
    mouse.release (slider, { 30, 10 });
    EXPECT_GT (parameter->getValue(), before);
    EXPECT_TRUE (host.sequence().startsWith ("b v")) << host.sequence();
    EXPECT_TRUE (host.sequence().endsWith ("v e")) << host.sequence();
    // Any number of value changes may come in between, but the drag must open and close exactly
    // one gesture.
    EXPECT_EQ (host.count (HostRecorder::Kind::begin), 1);
    EXPECT_EQ (host.count (HostRecorder::Kind::end), 1);

    editor->removeChildComponent (&slider);
}

} // namespace

namespace
{
TEST_F (EditorTest, FrontPlateIsLightInsideItsTrapezoidAndBlackOutside)
{
    const auto editor = openEditor();
    const auto snapshot = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
    snapshot.convertedToFormat (juce::Image::ARGB);

    // The plate shows between the global panel and the right column.
    const auto plateCentre = snapshot.getPixelAt (600, 280);
    // The plate's middle must be bright and grey: brightness above 0.45, with red within 8 of
    // blue.
    EXPECT_GT (plateCentre.getBrightness(), 0.45f) << plateCentre.toDisplayString (true);
    EXPECT_NEAR (plateCentre.getRed(), plateCentre.getBlue(), 8); // grey, as the palette's foreground

    EXPECT_EQ (snapshot.getPixelAt (3, 515), juce::Colours::black);   // left of the slanted edge
    EXPECT_EQ (snapshot.getPixelAt (996, 515), juce::Colours::black); // right of it
    EXPECT_EQ (snapshot.getPixelAt (2, 2), juce::Colours::black);     // beside the visualizer's window

    // Darker towards the bottom, as the gradient and the rim shading make it.
    EXPECT_LT (snapshot.getPixelAt (30, 370).getBrightness(), snapshot.getPixelAt (30, 270).getBrightness());
}

} // namespace
