/*
 * Renders every editor panel inside a fake editor at its window position, saves PNG snapshots and
 * checks the pixel colour of each side's enable pad. The fixture builds the panels against a
 * shared FakeEditor, seeds the splitter GUI state and ticks the values model once before any test
 * runs. One test checks the defaults, and the other drives real mouse clicks through a desktop
 * peer to open two popup lists.
 */
#include "editor/AttachedDistortionCbx.h"
#include "editor/AttachedSteepnessCbx.h"
#include "editor/DistortionEngineEditor.h"
#include "editor/DistortionEngineSliders.h"
#include "editor/GlobalControlsEditor.h"
#include "editor/Visualizer.h"

#include "tests/editor/PanelTestSupport.h"

#include <gtest/gtest.h>

using namespace panels_test;

namespace
{
// Every panel at its place in the 1000 x 520 window, stacked as the editor stacks them.
struct PanelWindow : ::testing::Test
{
    PanelWindow()
    {
        // Later children paint above earlier ones, so both rows overlap the global panel and are
        // drawn on top of it (x 370 to 415 and 585 to 630).
        for (auto* c : std::initializer_list<juce::Component*> { &global, &visualizer, &leftRow, &leftSliders, &rightRow, &rightSliders })
            editor.addAndMakeVisible (c);

        visualizer.setBounds (0, 0, 1000, 200);
        leftRow.setBounds (5, 220, 410, 30);
        leftSliders.setBounds (50, 250, 320, 270);
        rightRow.setBounds (585, 220, 410, 30);
        rightSliders.setBounds (630, 250, 320, 270);
        global.setBounds (370, 220, 260, 300);

        editor.guiState.setProperty ("SplitterLowCut", 0.35, nullptr);
        editor.guiState.setProperty ("SplitterHighCut", 0.65, nullptr);
        // Pushes the parameter defaults into the values tree so the panels see them before the
        // first snapshot.
        editor.tick();
    }

    juce::Image window() { return editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f); }

    // Declared first so it is built before the panels that take it by reference and destroyed
    // after them.
    FakeEditor editor;
    Visualizer visualizer { editor };
    DistortionEngineEditor leftRow { editor, tollomar::DistortionEngineParameters (tollomar::DistortionSide::Left) };
    DistortionEngineSliders leftSliders { editor, tollomar::DistortionEngineParameters (tollomar::DistortionSide::Left) };
    GlobalControlsEditor global { editor };
    DistortionEngineEditor rightRow { editor, tollomar::DistortionEngineParameters (tollomar::DistortionSide::Right) };
    DistortionEngineSliders rightSliders { editor, tollomar::DistortionEngineParameters (tollomar::DistortionSide::Right) };
};
} // namespace

TEST_F (PanelWindow, DefaultWindowShowsTheLeftSideOnAndTheRightSideOff)
{
    const auto image = window();
    saveSnapshot (image, "panels_default.png");

    // The left enable pad glows in the accent, the right one is dim.
    EXPECT_EQ (image.getPixelAt (5 + 375 + 15, 220 + 15), juce::Colour (0xffbe5c5c));
    EXPECT_EQ (image.getPixelAt (585 + 5 + 15, 220 + 15), juce::Colour (0xff997272));
}

TEST_F (PanelWindow, RightSideEnabledWithBothListsOpen)
{
    // MouseDriver needs a desktop peer to deliver the clicks.
    if (! hasDisplay())
        GTEST_SKIP() << "needs a display for mouse input";

    MouseDriver mouse (editor);
    editor.setFromHost ("Right_Enable", 1.0f);
    // Choice index 17 ("Fuzz Drive") becomes the normalised value the host would send, through the
    // parameter's own range.
    editor.setFromHost ("Right_Type", editor.parameter ("Right_Type").convertTo0to1 (17.0f));
    editor.setFromHost ("Right_X", 0.8f);

    auto& typeBox = rightRow.getTypeBox();
    mouse.click (mouse.centreOf (typeBox.getClickArea()));
    ASSERT_TRUE (typeBox.getPopup().exists());

    const auto withTypeList = window();
    saveSnapshot (withTypeList, "panels_right_enabled_type_list.png");
    EXPECT_EQ (withTypeList.getPixelAt (585 + 5 + 15, 220 + 15), juce::Colour (0xffbe5c5c));

    // A reference cast throws if the control has another type, which fails the test.
    auto& steepness = dynamic_cast<AttachedSteepnessCbx&> (*global.getControl ("SteepnessB"));
    mouse.click (mouse.centreOf (steepness));
    // Lets queued messages run so the popup the click starts is there before it is checked.
    runPendingMessages();
    ASSERT_TRUE (steepness.getPopup().exists());
    saveSnapshot (window(), "panels_steepness_list.png");
}
