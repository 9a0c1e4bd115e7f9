/*
 * Tests two painted background pieces, the Frontplate and the VisualizerGlow. The Frontplate is a
 * trapezoid-shaped plate, black outside its outline, that can also paint drips below the knobs of
 * a panel it is given. The VisualizerGlow is a blurred glow under the band held in guiState as
 * SplitterLowCut and SplitterHighCut. The glow tests call timerCallback directly as a tick and
 * count rebuilds, checking that only a tick rebuilds, at most once after any band or size change.
 * The drip tests compare a plate with a panel against one without, pixel by pixel.
 */
#include "editor/Frontplate.h"
#include "editor/VisualizerGlow.h"
#include "tests/editor/EditorTestSupport.h"
#include "widgets/AttachedSlider.h"

#include <gtest/gtest.h>

namespace
{
TEST (FrontplateOutline, IsATrapezoidOneSixthOfTheHeightNarrowerAtTheBottom)
{
    // At 320 high the bottom edge is 320 / 6 ≈ 53 narrower on each side. At y 300 the slanted left
    // edge lies near x 50, so (20, 300) falls outside the outline while (500, 300) falls inside.
    const auto bounds = Frontplate::createOutline (1000, 320).getBounds();
    EXPECT_EQ (bounds, juce::Rectangle<float> (0.0f, 0.0f, 1000.0f, 320.0f));
    EXPECT_TRUE (Frontplate::createOutline (1000, 320).contains (500.0f, 300.0f));
    EXPECT_FALSE (Frontplate::createOutline (1000, 320).contains (20.0f, 300.0f));
}

struct GlowTest : ::testing::Test
{
    GlowTest()
    {
        // The band is stored before the glow is built, so the glow starts from these cut values.
        data.guiState.setProperty ("SplitterLowCut", 0.25, nullptr);
        data.guiState.setProperty ("SplitterHighCut", 0.5, nullptr);
        glow = std::make_unique<VisualizerGlow> (data);
        glow->setBounds (0, 0, 1000, 10);
    }

    // Calls the timer callback directly, so no timer or message loop is needed.
    void tick() { glow->timerCallback(); }

    editor_test::FakeComponentData data;
    std::unique_ptr<VisualizerGlow> glow;
};

TEST_F (GlowTest, RebuildsOncePerChangeAndGlowsUnderTheBand)
{
    // The first tick builds the glow once. A second tick with nothing changed must not rebuild.
    tick();
    EXPECT_EQ (glow->getNumberOfRebuilds(), 1);
    tick();
    EXPECT_EQ (glow->getNumberOfRebuilds(), 1);

    const auto snapshot = glow->createComponentSnapshot (glow->getLocalBounds(), true, 1.0f);
    // The band spans x = 33 + 0.25 * 934 .. 33 + 0.5 * 934, that is 266 .. 500.
    const auto underBand = snapshot.getPixelAt (383, 0);
    EXPECT_GT (underBand.getAlpha(), 0x40);
    EXPECT_GT (underBand.getRed(), underBand.getGreen());
    EXPECT_EQ (snapshot.getPixelAt (900, 0).getAlpha(), 0);

    data.guiState.setProperty ("SplitterLowCut", 0.1, nullptr);
    data.guiState.setProperty ("SplitterHighCut", 0.9, nullptr);
    tick();
    EXPECT_EQ (glow->getNumberOfRebuilds(), 2);
    // With the band at 0.1..0.9 it now reaches 33 + 0.9 * 934 ≈ 873, so x 800 is lit.
    EXPECT_GT (glow->createComponentSnapshot (glow->getLocalBounds(), true, 1.0f).getPixelAt (800, 0).getAlpha(), 0x40);
}

TEST_F (GlowTest, SeveralBandMovesWithinOnePeriodRebuildOnceAndQuietTicksRebuildNothing)
{
    tick();
    // Four band changes happen between two ticks, and none of them rebuilds by itself.
    for (const auto low : { 0.1, 0.2, 0.3 })
        data.guiState.setProperty ("SplitterLowCut", low, nullptr);
    data.guiState.setProperty ("SplitterHighCut", 0.8, nullptr);
    EXPECT_EQ (glow->getNumberOfRebuilds(), 1); // painting and changes alone never blur

    // Only the first of these ten ticks sees pending changes, so the count goes up by exactly one.
    for (int quietTick = 0; quietTick < 10; ++quietTick)
        tick();
    EXPECT_EQ (glow->getNumberOfRebuilds(), 2);

    data.guiState.setProperty ("SplitterHighCut", 0.8, nullptr); // the same value: no change
    tick();
    EXPECT_EQ (glow->getNumberOfRebuilds(), 2);
}

TEST_F (GlowTest, ASizeChangeRebuildsAndAMoveDoesNot)
{
    tick();
    // Moving the glow without resizing it leaves the built glow valid.
    glow->setTopLeftPosition (0, 200);
    tick();
    EXPECT_EQ (glow->getNumberOfRebuilds(), 1);

    glow->setSize (500, 10);
    tick();
    EXPECT_EQ (glow->getNumberOfRebuilds(), 2);
    // The band now spans x = 33 + 0.25 * 434 .. 33 + 0.5 * 434, that is 141 .. 250.
    EXPECT_GT (editor_test::pixelOf (*glow, 195, 0).getAlpha(), 0x40);
    EXPECT_EQ (editor_test::pixelOf (*glow, 450, 0).getAlpha(), 0);
}

TEST_F (GlowTest, ShowsTheLastFinishedGlowUntilTheNextTick)
{
    tick();
    // The pixel is read from the glow built on the first tick.
    const auto finished = editor_test::pixelOf (*glow, 383, 0);
    ASSERT_GT (finished.getAlpha(), 0);

    glow->setSize (1000, 20); // a new blur radius; the glow is stale until the next tick
    EXPECT_EQ (editor_test::pixelOf (*glow, 383, 0), finished);

    tick();
    EXPECT_EQ (glow->getNumberOfRebuilds(), 2);
}

// Until its first tick the glow has built nothing, so it paints fully transparent.
TEST (GlowBeforeTheFirstTick, DrawsNothing)
{
    editor_test::FakeComponentData data;
    VisualizerGlow glow (data);
    glow.setBounds (0, 0, 1000, 10);
    EXPECT_EQ (editor_test::pixelOf (glow, 500, 0).getAlpha(), 0);
}

// One band: the component width, the cut values, an x that must glow at the top edge, and x values
// that must stay fully transparent.
struct GlowShapeCase
{
    int width;
    double lowCut, highCut;
    int litX;
    std::vector<int> darkXs;
};

class GlowShape : public ::testing::TestWithParam<GlowShapeCase> {};

TEST_P (GlowShape, SpansTheBandPlusThirtyPixelsBlurredByEightPixels)
{
    const auto& shape = GetParam();
    editor_test::FakeComponentData data;
    data.guiState.setProperty ("SplitterLowCut", shape.lowCut, nullptr);
    data.guiState.setProperty ("SplitterHighCut", shape.highCut, nullptr);
    VisualizerGlow glow (data);
    glow.setBounds (0, 0, shape.width, 10);
    glow.timerCallback();

    const auto snapshot = glow.createComponentSnapshot (glow.getLocalBounds(), true, 1.0f);
    const auto topAlpha = snapshot.getPixelAt (shape.litX, 0).getAlpha();
    EXPECT_GT (topAlpha, 0x20);
    // At y 9 the alpha must be under a quarter of the top value.
    EXPECT_LT (snapshot.getPixelAt (shape.litX, 9).getAlpha() * 4, topAlpha); // the glow fades from the top edge
    for (const auto x : shape.darkXs)
        EXPECT_EQ (snapshot.getPixelAt (x, 0).getAlpha(), 0) << "x = " << x;
}

// Each case widens the band by 30 px on each side, and the 8 px blur cannot reach the dark points.
// In the single-edge case, 455 and 545 lie 15 px beyond 470..530. In the full range, the band
// 33..967 grows to 3..997, so no point is dark.
INSTANTIATE_TEST_SUITE_P (
    Bands, GlowShape,
    ::testing::Values (GlowShapeCase { 1000, 0.25, 0.5, 383, { 200, 560, 900 } }, // ellipse 236 .. 530
                       GlowShapeCase { 1000, 0.5, 0.5, 500, { 455, 545 } },       // one edge: 470 .. 530
                       GlowShapeCase { 1000, 0.0, 1.0, 500, {} },                 // the whole range: 3 .. 997
                       GlowShapeCase { 50, 0.2, 0.9, 33, {} }));                  // too narrow: every x maps to 33

// A stand-in for one engine's slider panel: a caption before each knob, as the real panel has.
struct SliderPanel : juce::Component
{
    // Both knobs are attached to PreGain; the parameter does not matter here. The captions are
    // parked at the panel's top-left corner. Drips that followed a caption would therefore start
    // near plate y 50, which the drip test rules out.
    explicit SliderPanel (IComponentData& data) : knobX (data, "PreGain"), knobY (data, "PreGain")
    {
        for (auto* child : std::initializer_list<juce::Component*> { &captionX, &knobX, &captionY, &knobY })
            addAndMakeVisible (child);
        captionX.setBounds (0, 0, 10, 10);
        captionY.setBounds (0, 0, 10, 10);
    }

    juce::Component captionX;
    AttachedSlider knobX;
    juce::Component captionY;
    AttachedSlider knobY;
};

struct FrontplateDrips : ::testing::Test
{
    FrontplateDrips()
    {
        // plainPlate and plate cover the same 1000 x 320 area. Only plate is given the panel, so
        // any pixel difference between them comes from drips.
        editor.setBounds (0, 0, 1000, 520);
        editor.addAndMakeVisible (plainPlate);
        editor.addAndMakeVisible (platedPanel);
        editor.addAndMakeVisible (plate);
        plainPlate.setBounds (0, 200, 1000, 320);
        plate.setBounds (0, 200, 1000, 320);
        platedPanel.setBounds (50, 250, 320, 270);
        // These knob bounds give the centres traced in the drip test.
        platedPanel.knobX.setBounds (10, 20, 147, 147);
        platedPanel.knobY.setBounds (160, 100, 147, 147);
    }

    /** The part of the plate that the drips changed. */
    juce::Rectangle<int> changedArea()
    {
        // Both snapshots contain only each plate's own painting, so the panel's knobs do not
        // appear in either.
        const auto with = plate.createComponentSnapshot (plate.getLocalBounds(), true, 1.0f);
        const auto without = plainPlate.createComponentSnapshot (plainPlate.getLocalBounds(), true, 1.0f);
        // Starts empty and grows to the bounding box of every differing pixel. If no pixel
        // differs, it stays empty.
        juce::Rectangle<int> changed;
        for (int y = 0; y < with.getHeight(); ++y)
            for (int x = 0; x < with.getWidth(); ++x)
                if (with.getPixelAt (x, y) != without.getPixelAt (x, y))
                    changed = changed.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : changed.getUnion ({ x, y, 1, 1 });
        return changed;
    }

    editor_test::FakeComponentData data;
    juce::Component editor;
    SliderPanel platedPanel { data };
    // Without a panel this plate paints no drips and serves as the comparison image.
    Frontplate plainPlate { nullptr, nullptr };
    Frontplate plate { &platedPanel, nullptr };
};

TEST_F (FrontplateDrips, HangFromTheCentresOfTheXAndYKnobsNotTheirCaptions)
{
    // X knob centre in the plate: (50 + 10 + 73, 250 + 20 + 73 - 200) = (133, 143), drip (83, 143, 100, 300);
    // Y knob centre: (50 + 160 + 73, 250 + 100 + 73 - 200) = (283, 223), drip (233, 223, 100, 300).
    const auto changed = changedArea();
    ASSERT_FALSE (changed.isEmpty());
    // The two drips together cover x 83..333. They are cut off at the plate's bottom, so their
    // height is 320 - 143 = 177.
    EXPECT_TRUE (juce::Rectangle<int> (83, 143, 250, 177).contains (changed)) << changed.toString();
    EXPECT_GE (changed.getY(), 143);
    // 183 is the right end of the X drip, 83 + 100, and 233 is the left end of the Y drip. Both
    // knobs must therefore have left a mark.
    EXPECT_LT (changed.getX(), 183);    // the X knob's drip
    EXPECT_GT (changed.getRight(), 233); // the Y knob's drip
}

struct PlateSizeCase
{
    const char* name;
    int width, height;
    std::vector<juce::Point<int>> light; // inside the outline
    std::vector<juce::Point<int>> black; // wholly outside it
};

// Makes gtest print the case name instead of the struct's raw bytes.
void PrintTo (const PlateSizeCase& c, std::ostream* os) { *os << c.name; }

class FrontplateSizes : public ::testing::TestWithParam<PlateSizeCase> {};

TEST_P (FrontplateSizes, PaintsLightInsideAndBlackOutsideAtAnySize)
{
    const auto& c = GetParam();
    Frontplate plate (nullptr, nullptr);
    plate.setSize (c.width, c.height);
    const auto snapshot = plate.createComponentSnapshot (plate.getLocalBounds(), true, 1.0f);

    for (const auto& p : c.light)
        EXPECT_GT (snapshot.getPixelAt (p.x, p.y).getBrightness(), 0.2f) << p.toString();
    for (const auto& p : c.black)
        EXPECT_EQ (snapshot.getPixelAt (p.x, p.y), juce::Colours::black) << p.toString();
}

// At 1000 x 320 the bottom edge runs from 53 to 947 (one sixth of the height in from each side);
// at 500 x 160 from 26 to 474. Below six units high the outline is a rectangle over the width.
INSTANTIATE_TEST_SUITE_P (Sizes, FrontplateSizes,
                          ::testing::Values (PlateSizeCase { "logical", 1000, 320, { { 500, 160 }, { 100, 100 }, { 900, 300 } },
                                                             { { 998, 318 }, { 1, 318 }, { 40, 318 } } },
                                             PlateSizeCase { "half", 500, 160, { { 250, 80 }, { 50, 50 }, { 450, 150 } },
                                                             { { 498, 158 }, { 1, 158 }, { 20, 158 } } },
                                             PlateSizeCase { "flat", 1000, 5, { { 500, 2 }, { 40, 2 }, { 960, 2 } }, {} },
                                             PlateSizeCase { "tiny", 3, 3, { { 1, 1 } }, {} }),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST (FrontplateWithoutSize, PaintsOnlyItsBlackMarginAroundItsPlace)
{
    Frontplate plate (nullptr, nullptr);
    plate.setSize (0, 0);
    // A 0 x 0 component gives no valid snapshot, so the test paints by hand instead.
    EXPECT_FALSE (plate.createComponentSnapshot (plate.getLocalBounds(), true, 1.0f).isValid());

    // The mask reaches 2 units beyond the component on every side: (-2, -2, 4, 4) around (0, 0).
    juce::Image image (juce::Image::ARGB, 10, 10, true);
    {
        juce::Graphics g (image);
        g.setOrigin ({ 5, 5 });
        plate.paint (g);
    }

    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
        {
            // The margin covers (-2, -2)..(2, 2) around the plate, which with the origin shift is
            // pixels 3..6 in each direction.
            const auto inMargin = x >= 3 && x < 7 && y >= 3 && y < 7;
            EXPECT_EQ (image.getPixelAt (x, y), inMargin ? juce::Colours::black : juce::Colours::transparentBlack) << x << ", " << y;
        }
}

TEST (FrontplateOutline, BelowSixPixelsHighIsARectangle)
{
    // At 5 high the outline is a rectangle, so (500, 4) on the bottom row is still inside.
    const auto outline = Frontplate::createOutline (1000, 5);
    EXPECT_EQ (outline.getBounds(), juce::Rectangle<float> (0.0f, 0.0f, 1000.0f, 5.0f));
    EXPECT_TRUE (outline.contains (500.0f, 4.0f));
}
} // namespace
