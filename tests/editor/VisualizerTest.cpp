/*
 * Tests the band visualizer: the layout and stacking order of its five children, the spectrum
 * views' colours and edge fade, repaint requests when the band or note changes, key tracking's
 * note line and hidden markers, the geometry of the band path, and marker hit testing and
 * dragging. A fixture places the visualizer at the editor's top-left, editor-wide and 200 high,
 * and ticks the editor once. Cuts and the note are written into guiState, host parameters through
 * setFromHost. Tests that drive the mouse skip without a display.
 */
#include "editor/SpectrumAnalyzer.h"
#include "editor/Visualizer.h"
#include "editor/VisualizerSlider.h"

#include "tests/editor/PanelTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace panels_test;

namespace
{
// The visualizer at its place in the window, with its GUI state as the state model writes it.
struct VisualizerFixture : ::testing::Test
{
    VisualizerFixture()
    {
        // The visualizer is added before it is sized and before the first tick, so every test
        // starts from a shown, ticked visualizer.
        editor.addAndMakeVisible (visualizer);
        visualizer.setBounds (0, 0, editorWidth, 200);
        editor.tick();
    }

    // Writes both cuts straight into guiState with no ordering, so low may exceed high, as
    // lowAboveHighIsTheSameBand uses.
    void setBand (double low, double high)
    {
        editor.guiState.setProperty ("SplitterLowCut", low, nullptr);
        editor.guiState.setProperty ("SplitterHighCut", high, nullptr);
    }

    FakeEditor editor;
    Visualizer visualizer { editor };
};

struct BoundsCase
{
    const char* name;
    int width, height;
    juce::Rectangle<int> expected;
};

// At 1000 wide the analyser area loses 33 pixels on each side (33 + 934 + 33 = 1000); the other
// two cases fix what the layout gives for sizes too narrow or too flat for those insets.
const BoundsCase visualizerBounds[] = {
    { "logicalSize", 1000, 200, { 33, 0, 934, 200 } },
    { "narrowerThanItsInsets", 50, 600, { 100, 0, 0, 600 } },
    { "flat", 400, 5, { 0, 0, 400, 5 } },
};

struct VisualizerBounds : ::testing::TestWithParam<BoundsCase> {};
} // namespace

TEST_P (VisualizerBounds, EveryChildCoversTheAnalyserArea)
{
    const auto& c = GetParam();
    FakeEditor editor;
    Visualizer visualizer (editor);
    visualizer.setSize (c.width, c.height);

    // Three spectra and two cut sliders; the next test checks their order.
    ASSERT_EQ (visualizer.getNumChildComponents(), 5);
    for (auto* child : visualizer.getChildren())
        EXPECT_EQ (child->getBounds(), c.expected);
}

INSTANTIATE_TEST_SUITE_P (Sizes, VisualizerBounds, ::testing::ValuesIn (visualizerBounds),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST_F (VisualizerFixture, ChildrenStackInputBandProcessedThenBothMarkers)
{
    // The order is the paint order: later children draw in front, so both markers lie over all
    // three spectra.
    EXPECT_EQ (visualizer.getChildComponent (0), &visualizer.getSpectrum (0));
    EXPECT_EQ (visualizer.getChildComponent (1), &visualizer.getSpectrum (1));
    EXPECT_EQ (visualizer.getChildComponent (2), &visualizer.getSpectrum (2));
    EXPECT_EQ (visualizer.getChildComponent (3), &visualizer.getCutSlider (0));
    EXPECT_EQ (visualizer.getChildComponent (4), &visualizer.getCutSlider (1));

    EXPECT_EQ (visualizer.getSpectrum (0).getColour(), juce::Colour (0xff717171));
    EXPECT_EQ (visualizer.getSpectrum (1).getColour(), juce::Colour (0xffc1c1c1));
    EXPECT_EQ (visualizer.getSpectrum (2).getColour(), juce::Colour (0xffbe7b7b));
}

TEST (SpectrumAnalyzerView, ColoursByIndexAndFadesAtBothEdges)
{
    FakeEditor editor;
    // An index past the three known spectra falls back to red.
    SpectrumAnalyzer unknown (editor, 3);
    EXPECT_EQ (unknown.getColour(), juce::Colours::red);

    SpectrumAnalyzer view (editor, 0);
    view.setSize (1000, 200);

    // Pairs of x and expected scale for a 1000-wide view: a linear rise over the first 25 pixels
    // (12.5 gives 0.5), full scale through 990, a fall over the last 10 (995 gives 0.5), and full
    // scale for a negative x.
    const std::pair<float, float> scales[] = {
        { 0.0f, 0.0f }, { 12.5f, 0.5f }, { 25.0f, 1.0f }, { 500.0f, 1.0f }, { 989.0f, 1.0f },
        { 990.0f, 1.0f }, { 995.0f, 0.5f }, { 1000.0f, 0.0f }, { -3.0f, 1.0f },
    };

    for (const auto& [x, expected] : scales)
        EXPECT_NEAR (view.amplitudeScaleAt (x), expected, 1.0e-6f) << "x = " << x;
}

TEST_F (VisualizerFixture, AsksForARepaintAsSoonAsTheBandOrTheNoteChanges)
{
    editor.setVisible (true);
    auto& repaints = widgets_test::RepaintRecorder::attachTo (editor);

    // The last entry sets the low cut again to a new value, so a second change of one property
    // must also ask for a repaint.
    const std::pair<const char*, juce::var> changes[] = {
        { "SplitterLowCut", 0.2 }, { "SplitterHighCut", 0.7 }, { "LastNote", 40 }, { "SplitterLowCut", 0.25 },
    };

    // No message loop runs here, so the 16 ms timer cannot be the one that asks.
    for (const auto& [property, value] : changes)
    {
        repaints.clear();
        editor.guiState.setProperty (property, value, nullptr);
        EXPECT_TRUE (repaints.covers (visualizer.getBounds())) << property;
    }
}

TEST_F (VisualizerFixture, KeyTrackingHidesTheMarkersAndShowsTheNoteLine)
{
    auto& markerA = visualizer.getCutSlider (0);
    auto& markerB = visualizer.getCutSlider (1);
    // Note 69 is set while tracking is still off, so the missing line below comes from tracking
    // being off, not from a missing note.
    editor.guiState.setProperty ("LastNote", 69, nullptr);

    EXPECT_TRUE (markerA.isVisible());
    EXPECT_TRUE (markerB.isVisible());
    EXPECT_FALSE (visualizer.getNoteLineX().has_value());

    editor.setFromHost ("EnableKeyTracking", 1.0f);
    EXPECT_FALSE (markerA.isVisible());
    EXPECT_FALSE (markerB.isVisible());

    ASSERT_TRUE (visualizer.getNoteLineX().has_value());
    // The line sits 33 pixels in plus 934 times the normalised position of 440 Hz, the frequency
    // of note 69.
    EXPECT_FLOAT_EQ (*visualizer.getNoteLineX(), 33.0f + 934.0f * frequencyRange.convertTo0to1 (440.0f));
}

TEST_F (VisualizerFixture, NotesBelowTheLowestFrequencyDrawNoLine)
{
    editor.setFromHost ("EnableKeyTracking", 1.0f);

    // Note 16 is 20.6 Hz, note 15 19.4 Hz: below 20 Hz the window has no place for the line.
    editor.guiState.setProperty ("LastNote", 16, nullptr);
    ASSERT_TRUE (visualizer.getNoteLineX().has_value());
    // 20.6 Hz lies just above the lowest frequency, so the line falls within 5 pixels of the
    // analyser area's left edge at 33.
    EXPECT_NEAR (*visualizer.getNoteLineX(), 33.0f, 5.0f);

    for (const auto note : { 15, 0, -1 })
    {
        editor.guiState.setProperty ("LastNote", note, nullptr);
        EXPECT_FALSE (visualizer.getNoteLineX().has_value()) << "note " << note;
    }

    // The paint with such a note draws as without a line.
    editor.guiState.setProperty ("LastNote", 15, nullptr);
    // With tracking on, the markers are hidden; for the second snapshot tracking is turned off and
    // the markers are hidden by hand, so the two can differ only by a line.
    const auto withLowNote = snapshotOf (visualizer);
    editor.setFromHost ("EnableKeyTracking", 0.0f);
    visualizer.getCutSlider (0).setVisible (false);
    visualizer.getCutSlider (1).setVisible (false);
    const auto withoutLine = snapshotOf (visualizer);

    for (int x = 0; x < 1000; x += 7)
        ASSERT_EQ (withLowNote.getPixelAt (x, 150), withoutLine.getPixelAt (x, 150)) << x;
}

TEST_F (VisualizerFixture, PaintsTheBandOverTheWindowAndBlackOutsideIt)
{
    setBand (0.3, 0.6);
    editor.setFromHost ("SteepnessA", 1.0f / 3.0f);
    editor.setFromHost ("SteepnessB", 1.0f);
    const auto image = snapshotOf (visualizer);
    saveSnapshot (image, "visualizer.png");

    // (2, 2) lies in the black corner left of the trapezoid's slanted side.
    EXPECT_EQ (image.getPixelAt (2, 2), juce::Colours::black);      // outside the trapezoid
    EXPECT_EQ (image.getPixelAt (997, 100).getBrightness(), 0.0f);   // right of the slanted edge
    // 0.45 lies inside the band 0.3 to 0.6 and 0.9 outside it: inside, red must exceed green by
    // more than 20; outside, the grey must stay within 3 levels.
    const auto inBand = image.getPixelAt ((int) (33 + 0.45f * 934), 150);
    const auto outsideBand = image.getPixelAt ((int) (33 + 0.9f * 934), 150);
    EXPECT_GT (inBand.getRed(), inBand.getGreen() + 20);              // accent over the window
    EXPECT_LT (std::abs (outsideBand.getRed() - outsideBand.getGreen()), 3);
}

namespace
{
struct BandCase
{
    const char* name;
    double low, high;
    float steepnessA, steepnessB;
    // Worked: 0.25 maps to 33 + 0.25 × 934 = 266.5. Steepness 1 leans 30 pixels to 236.5 and
    // steepness 0 leans 120 to 146.5, so each missing third of steepness adds 30; with 1/3 and
    // 2/3, the sides lean 90 and 60 (176.5 and 793.5).
    float expectedLeftBottom, expectedRightBottom; // where the slanted sides meet the bottom of R
};

// With inner = 934 and the window starting at 33: a band 0.25..0.75 spans 266.5..733.5.
const BandCase bandCases[] = {
    { "steepestCutsLeanThirtyPixels", 0.25, 0.75, 1.0f, 1.0f, 236.5f, 763.5f },
    { "gentlestCutsLeanOneHundredTwenty", 0.25, 0.75, 0.0f, 0.0f, 146.5f, 853.5f },
    { "eachSideFollowsItsOwnCut", 0.25, 0.75, 1.0f / 3.0f, 2.0f / 3.0f, 176.5f, 793.5f },
    { "lowAboveHighIsTheSameBand", 0.75, 0.25, 1.0f, 1.0f, 236.5f, 763.5f },
};

struct BandShape : VisualizerFixture, ::testing::WithParamInterface<BandCase> {};
} // namespace

TEST_P (BandShape, SlantedSidesWidenPerMissingSteepnessStep)
{
    const auto& c = GetParam();
    setBand (c.low, c.high);
    editor.setFromHost ("SteepnessA", c.steepnessA);
    editor.setFromHost ("SteepnessB", c.steepnessB);

    const auto bounds = visualizer.makeBandPath().getBounds();

    // The open ends of the outline are R's bottom corners; the band starts at half height.
    EXPECT_NEAR (bounds.getY(), 100.0f, 0.5f);
    // The outline's leftmost and rightmost points are where the slanted sides meet the bottom,
    // which lets the bounds measure the lean.
    EXPECT_NEAR (bounds.getX(), c.expectedLeftBottom, 0.01f);
    EXPECT_NEAR (bounds.getRight(), c.expectedRightBottom, 0.01f);
    EXPECT_GT (bounds.getBottom(), 200.0f);
}

INSTANTIATE_TEST_SUITE_P (Steepness, BandShape, ::testing::ValuesIn (bandCases),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST_F (VisualizerFixture, ABandWithoutWidthFillsNothing)
{
    setBand (0.5, 0.5);
    // Equal cuts give a path with zero width, whatever the steepness.
    EXPECT_EQ (visualizer.makeBandPath().getBounds().getWidth(), 0.0f);
}

TEST_F (VisualizerFixture, MarkersTakeTheMouseOnlyNearTheirLine)
{
    auto& marker = visualizer.getCutSlider (0);
    editor.setFromHost ("StaticA", 0.5f);
    // 0.5 × 934 rounded is 467, with no 33 offset, because hitTest takes the marker's own
    // coordinates and the marker starts at the analyser area.
    const auto lineX = (int) std::lround (0.5f * 934.0f);

    // Points 19 pixels either way count at the top and bottom alike; +20 and −21 are refused.
    EXPECT_TRUE (marker.hitTest (lineX + 19, 3));
    EXPECT_TRUE (marker.hitTest (lineX - 19, 190));
    EXPECT_FALSE (marker.hitTest (lineX + 20, 100));
    EXPECT_FALSE (marker.hitTest (lineX - 21, 100));
}

TEST_F (VisualizerFixture, DraggingAMarkerMovesItsOwnParameterWithThePointer)
{
    if (! hasDisplay())
        GTEST_SKIP() << "needs a display for mouse input";

    MouseDriver mouse (editor);
    auto& staticA = editor.parameter ("StaticA");
    auto& staticB = editor.parameter ("StaticB");
    HostRecorder hostA (staticA);
    const auto startB = valueOf (staticB);

    // StaticA at 0.35 stands at x = 33 + 0.35 x 934 in the window.
    const juce::Point<float> grab (33.0f + 0.35f * 934.0f, 100.0f);
    mouse.press (grab);
    // 93.4 pixels is a tenth of the 934-wide area, so StaticA goes from 0.35 to 0.45 in one
    // begin/end gesture while StaticB stays put.
    mouse.dragTo (grab + juce::Point<float> (93.4f, 0.0f));
    mouse.release (grab + juce::Point<float> (93.4f, 0.0f));

    EXPECT_NEAR (valueOf (staticA), 0.45f, 1.0e-4f);
    EXPECT_EQ (hostA.count (HostRecorder::Kind::begin), 1);
    EXPECT_EQ (hostA.count (HostRecorder::Kind::end), 1);
    EXPECT_EQ (valueOf (staticB), startB);

    // StaticB at 0.65; the wheel leaves it alone, a middle press resets it.
    editor.tick();
    const juce::Point<float> markerB (33.0f + 0.65f * 934.0f, 50.0f);
    mouse.press (markerB);
    // 46.7 pixels is 0.05 of the area: StaticB goes from 0.65 to 0.6, and StaticA keeps its 0.45.
    mouse.dragTo (markerB - juce::Point<float> (46.7f, 0.0f));
    mouse.release (markerB - juce::Point<float> (46.7f, 0.0f));
    EXPECT_NEAR (valueOf (staticB), 0.6f, 1.0e-4f);
    EXPECT_NEAR (valueOf (staticA), 0.45f, 1.0e-4f);

    editor.tick();
    auto* peer = editor.getPeer();
    juce::MouseWheelDetails wheel { 0.0f, 1.0f, false, false, false };
    // The wheel event goes straight to the peer at the marker's new place; StaticB must not move.
    peer->handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse, markerB - juce::Point<float> (46.7f, 0.0f),
                            juce::Time::currentTimeMillis() + 10000, wheel);
    EXPECT_NEAR (valueOf (staticB), 0.6f, 1.0e-4f);

    // A middle-button click on the marker returns StaticB to its parameter default.
    mouse.click (markerB - juce::Point<float> (46.7f, 0.0f), juce::ModifierKeys::middleButtonModifier);
    EXPECT_NEAR (valueOf (staticB), staticB.getDefaultValue(), 1.0e-6f);
}

TEST_F (VisualizerFixture, DraggingWhileTrackingReachesNoMarker)
{
    if (! hasDisplay())
        GTEST_SKIP() << "needs a display for mouse input";

    MouseDriver mouse (editor);
    // Key tracking hides the markers, so the same drag that moved StaticA above must now leave it
    // unchanged.
    editor.setFromHost ("EnableKeyTracking", 1.0f);
    const auto before = valueOf (editor.parameter ("StaticA"));

    const juce::Point<float> grab (33.0f + 0.35f * 934.0f, 100.0f);
    mouse.press (grab);
    mouse.dragTo (grab + juce::Point<float> (100.0f, 0.0f));
    mouse.release (grab + juce::Point<float> (100.0f, 0.0f));

    EXPECT_EQ (valueOf (editor.parameter ("StaticA")), before);
}
