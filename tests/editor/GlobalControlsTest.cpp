/*
 * Tests the middle panel of global controls. Named controls must sit at fixed places, and Solo and
 * Bypass must keep their widths. Key tracking swaps which knobs show and enables the tracking
 * controls; the shift boxes show labelled texts; the steepness boxes lay out their glyphs and open
 * a list popup. The shift boxes also respond to drags, and the logo is tested too. The fixture
 * places the panel at its window position and ticks once so it reads the parameters. Controls are
 * reached by name through getControl, and mouse tests are skipped without a display.
 */
#include "editor/AttachedSteepnessCbx.h"
#include "editor/AttachedTrackShiftCbx.h"
#include "editor/GlobalControlsEditor.h"
#include "editor/SteepnessSelector.h"

#include "tests/editor/PanelTestSupport.h"

#include <gtest/gtest.h>

using namespace panels_test;

namespace
{
// The middle panel at its place in the window.
struct GlobalPanel : ::testing::Test
{
    GlobalPanel()
    {
        editor.addAndMakeVisible (panel);
        // The panel's logical place in the window. The popup positions checked later are in these
        // window coordinates.
        panel.setBounds (370, 220, 260, 300);
        editor.tick();
    }

    // Looks up a control by name. The name must exist in the panel.
    juce::Component& control (const char* name)
    {
        auto* found = panel.getControl (name);
        jassert (found != nullptr);
        return *found;
    }

    // The cast is on a reference, so a control of another type throws std::bad_cast and fails the
    // test.
    template <typename Type>
    Type& controlAs (const char* name)
    {
        return dynamic_cast<Type&> (control (name));
    }

    // The editor is declared first, so it outlives the panel that takes it.
    FakeEditor editor;
    GlobalControlsEditor panel { editor };
};

struct ControlBounds
{
    const char* name;
    juce::Rectangle<int> expected;
};

// The small controls form two columns, x 65 width 62 and x 132 width 63, in rows 30 px apart.
// StaticA shares its place with TrackingOffset, and StaticB with TrackingWidth, because only one
// of each pair is visible at a time.
const ControlBounds controlBounds[] = {
    { "SteepnessA", { 65, 10, 62, 25 } },
    { "SteepnessB", { 132, 10, 63, 25 } },
    { "EnableKeyTracking", { 65, 40, 62, 25 } },
    { "TrackingIsCentered", { 132, 40, 63, 25 } },
    { "TrackingOctaveShift", { 65, 70, 62, 25 } },
    { "TrackingSemitoneShift", { 132, 70, 63, 25 } },
    { "StaticA", { 61, 100, 66, 70 } },
    { "TrackingOffset", { 61, 100, 66, 70 } },
    { "StaticB", { 132, 100, 66, 70 } },
    { "TrackingWidth", { 132, 100, 66, 70 } },
    { "PreGain", { 25, 160, 66, 70 } },
    { "GlobalMix", { 96, 160, 69, 70 } },
    { "PostGain", { 165, 160, 70, 70 } },
    { "Solo", { 80, 235, 47, 20 } },
    { "Bypass", { 132, 235, 48, 20 } },
    { "Logo", { 25, 260, 210, 35 } },
};

struct GlobalControlBounds : GlobalPanel, ::testing::WithParamInterface<ControlBounds> {};
} // namespace

TEST_P (GlobalControlBounds, AtTheLogicalSize)
{
    EXPECT_EQ (control (GetParam().name).getBounds(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P (Editor, GlobalControlBounds, ::testing::ValuesIn (controlBounds),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST_F (GlobalPanel, SoloAndBypassKeepTheirWidthsInAWiderPanel)
{
    // In the logical layout Solo starts at 80 and Bypass at 132, a step of 52 = 47 + 5. That step
    // must stay the same when the panel is wider.
    panel.setSize (600, 300);
    EXPECT_EQ (control ("Solo").getWidth(), 47);
    EXPECT_EQ (control ("Bypass").getWidth(), 48);
    EXPECT_EQ (control ("Bypass").getX() - control ("Solo").getX(), 52);
}

TEST_F (GlobalPanel, KeyTrackingSwapsTheKnobsAndEnablesTheTrackingControls)
{
    const char* staticKnobs[] = { "StaticA", "StaticB" };
    const char* trackingKnobs[] = { "TrackingOffset", "TrackingWidth" };
    const char* trackingControls[] = { "TrackingIsCentered", "TrackingOctaveShift", "TrackingSemitoneShift" };

    // The sequence off, on, off checks both switching directions and the return to the start.
    for (const auto on : { false, true, false })
    {
        editor.setFromHost ("EnableKeyTracking", on ? 1.0f : 0.0f);

        for (auto* name : staticKnobs)
            EXPECT_EQ (control (name).isVisible(), ! on) << name;
        for (auto* name : trackingKnobs)
            EXPECT_EQ (control (name).isVisible(), on) << name;
        for (auto* name : trackingControls)
            EXPECT_EQ (control (name).isEnabled(), on) << name;

        // The key tracking switch must never be disabled by its own value.
        EXPECT_TRUE (control ("EnableKeyTracking").isEnabled());
    }
}

TEST_F (GlobalPanel, ShiftBoxesShowTheirLabelAndTheShift)
{
    auto& octave = controlAs<AttachedTrackShiftCbx> ("TrackingOctaveShift");
    auto& semitone = controlAs<AttachedTrackShiftCbx> ("TrackingSemitoneShift");

    EXPECT_EQ (octave.getLabel(), "Oct");
    EXPECT_EQ (semitone.getLabel(), "Sem");
    // At the parameters' default values both boxes show "+0".
    EXPECT_EQ (octave.getValueText (octave.getCurrentValue()), "+0");
    EXPECT_EQ (semitone.getValueText (semitone.getCurrentValue()), "+0");

    // Octave index 1 shows "-3", and semitone index 19 shows "+7".
    editor.setFromHost ("TrackingOctaveShift", editor.parameter ("TrackingOctaveShift").convertTo0to1 (1.0f));
    editor.setFromHost ("TrackingSemitoneShift", editor.parameter ("TrackingSemitoneShift").convertTo0to1 (19.0f));
    EXPECT_EQ (octave.getValueText (octave.getCurrentValue()), "-3");
    EXPECT_EQ (semitone.getValueText (semitone.getCurrentValue()), "+7");
}

TEST (SteepnessOptions, GlyphsSitOnTheOuterSideAndMatchTheirText)
{
    // The text maps to a proportion: 12 dB gives 0, 48 dB gives 2/3 and 96 dB gives 1. 6 dB also
    // gives 0.
    EXPECT_FLOAT_EQ (SteepnessSelector::proportionOf ("12 dB/Octave"), 0.0f);
    EXPECT_FLOAT_EQ (SteepnessSelector::proportionOf ("48 dB/Octave"), 2.0f / 3.0f);
    EXPECT_FLOAT_EQ (SteepnessSelector::proportionOf ("96 dB/Octave"), 1.0f);
    EXPECT_FLOAT_EQ (SteepnessSelector::proportionOf ("6 dB/Octave"), 0.0f);

    const juce::Rectangle<float> option (5.0f, 35.0f, 140.0f, 25.0f);
    // A mirrored option puts its 25 px glyph on the left, 5 px in from the option at x 10, and its
    // text from 40 to the option's right edge at 145. Without mirroring the glyph moves to 145 - 5
    // - 25 = 115 and the text starts at the option's own x.
    const auto mirrored = SteepnessSelector::layOutOption (option, true);
    EXPECT_EQ (mirrored.icon, juce::Rectangle<int> (10, 35, 25, 25));
    EXPECT_EQ (mirrored.text, juce::Rectangle<int> (40, 35, 105, 25));

    const auto plain = SteepnessSelector::layOutOption (option, false);
    EXPECT_EQ (plain.icon, juce::Rectangle<int> (115, 35, 25, 25));
    EXPECT_EQ (plain.text, juce::Rectangle<int> (5, 35, 105, 25));
}

TEST_F (GlobalPanel, SteepnessPopupPicksAnOptionFollowsTheParameterAndCloses)
{
    if (! hasDisplay())
        GTEST_SKIP() << "needs a display for mouse input";

    MouseDriver mouse (editor);
    auto& box = controlAs<AttachedSteepnessCbx> ("SteepnessA");
    auto& steepness = editor.parameter ("SteepnessA");
    // The low-cut box A is mirrored and the high-cut box B is not.
    EXPECT_TRUE (box.isMirrored());
    EXPECT_FALSE (controlAs<AttachedSteepnessCbx> ("SteepnessB").isMirrored());

    // A right click on the box must not open the list.
    mouse.click (mouse.centreOf (box), juce::ModifierKeys::rightButtonModifier);
    EXPECT_FALSE (box.getPopup().exists());

    mouse.click (mouse.centreOf (box));
    ASSERT_TRUE (box.getPopup().exists());
    auto* selector = dynamic_cast<SteepnessSelector*> (editor.getContentComponent (box.getPopup().getPopupId()));
    ASSERT_NE (selector, nullptr);
    EXPECT_EQ (selector->getBounds(), juce::Rectangle<int> (391, 180, 150, 125));
    EXPECT_TRUE (selector->isMirrored());
    // The list has four children. The second starts at y 35, and the last is the 96 dB option.
    ASSERT_EQ (selector->getNumChildComponents(), 4);
    EXPECT_EQ (selector->getChildComponent (1)->getBounds(), juce::Rectangle<int> (5, 35, 140, 25));
    EXPECT_EQ (selector->getChildComponent (3)->getName(), "96 dB/Octave");

    // A change from elsewhere while open selects the matching option and writes it back in
    // one gesture; the popup stays open.
    {
        HostRecorder host (steepness);
        // The recorder is cleared after the test's own write, so only the popup's write-back can
        // follow. Messages are pumped in 5 ms steps, giving up after 100 tries, about half a
        // second.
        steepness.setValueNotifyingHost (steepness.convertTo0to1 (2.0f));
        host.clear();
        for (int i = 0; i < 100 && host.events.empty(); ++i)
        {
            juce::Thread::sleep (5);
            runPendingMessages();
        }

        EXPECT_EQ (host.sequence(), "b v e");
        EXPECT_FLOAT_EQ (valueOf (steepness), steepness.convertTo0to1 (2.0f));
        EXPECT_TRUE (box.getPopup().exists());
    }

    HostRecorder host (steepness);
    mouse.click (mouse.centreOf (*selector->getChildComponent (3)));
    EXPECT_EQ (host.sequence(), "b v e");
    // The 96 dB option is the top of the range, so the value becomes 1.0.
    EXPECT_FLOAT_EQ (valueOf (steepness), 1.0f);
    // The list closes after the click is handled, so pending messages must run first.
    runPendingMessages();
    EXPECT_FALSE (box.getPopup().exists());
}

TEST_F (GlobalPanel, TheHighCutPopupOpensBesideTheLowCutOne)
{
    if (! hasDisplay())
        GTEST_SKIP() << "needs a display for mouse input";

    MouseDriver mouse (editor);
    auto& box = controlAs<AttachedSteepnessCbx> ("SteepnessB");
    mouse.click (mouse.centreOf (box));
    ASSERT_TRUE (box.getPopup().exists());
    // Box B's list opens at x 459, 68 px right of box A's at 391.
    EXPECT_EQ (editor.getContentComponent (box.getPopup().getPopupId())->getBounds(), juce::Rectangle<int> (459, 180, 150, 125));

    // A click on the background between options only closes it.
    const auto before = valueOf (editor.parameter ("SteepnessB"));
    // This point is the list's horizontal centre, at y 32, just above the option that starts at
    // 35.
    mouse.click ({ 459.0f + 75.0f, 180.0f + 32.0f });
    runPendingMessages();
    EXPECT_FALSE (box.getPopup().exists());
    EXPECT_EQ (valueOf (editor.parameter ("SteepnessB")), before);
}

TEST_F (GlobalPanel, ShiftBoxesDragUpwardsAndIgnoreDragsWhileDisabled)
{
    if (! hasDisplay())
        GTEST_SKIP() << "needs a display for mouse input";

    MouseDriver mouse (editor);
    auto& octave = editor.parameter ("TrackingOctaveShift");
    const auto start = valueOf (octave);
    const auto centre = mouse.centreOf (control ("TrackingOctaveShift"));

    // Disabled while key tracking is off: a drag does nothing, the middle press still resets.
    mouse.press (centre);
    mouse.dragTo (centre - juce::Point<float> (0.0f, 100.0f));
    mouse.release (centre - juce::Point<float> (0.0f, 100.0f));
    EXPECT_EQ (valueOf (octave), start);

    editor.setFromHost ("EnableKeyTracking", 1.0f);
    mouse.press (centre);
    mouse.dragTo (centre - juce::Point<float> (0.0f, 50.0f));
    mouse.release (centre - juce::Point<float> (0.0f, 50.0f));
    // An upward drag of 50 px raises the value by about 50 / 250, within 1/8.
    EXPECT_NEAR (valueOf (octave), start + 50.0f / 250.0f, 1.0f / 8.0f);
    EXPECT_GT (valueOf (octave), start);

    editor.setFromHost ("EnableKeyTracking", 0.0f);
    // Switching tracking off again shows that a middle click resets the value even while the box
    // is disabled.
    mouse.click (centre, juce::ModifierKeys::middleButtonModifier);
    EXPECT_FLOAT_EQ (valueOf (octave), octave.getDefaultValue());
}

TEST_F (GlobalPanel, TheLogoOpensNothingOutsideAnEditorWindow)
{
    if (! hasDisplay())
        GTEST_SKIP() << "needs a display for mouse input";

    MouseDriver mouse (editor);
    // The factory would supply the about panel's content if one were opened.
    panel.setAboutContentFactory ([] (IComponentData&) { return std::make_unique<juce::Component>(); });
    // The panel looks for the editor window among its parents; the stand-in is none, so nothing opens.
    mouse.click (mouse.centreOf (control ("Logo")));
    EXPECT_FALSE (panel.isAboutPanelOpen());
}
