// What the editor's widgets put on screen, read back from images painted off-screen and sampled
// at points clear of edges; every expected colour and place is worked out here from the palette
// and the drawing geometry.

#include "blur/StackBlur.h"
#include "editor/AttachedDistortionCbx.h"
#include "editor/AttachedSteepnessCbx.h"
#include "editor/AttachedTrackShiftCbx.h"
#include "editor/DistortionSlider.h"
#include "editor/DistortionTypeSelector.h"
#include "editor/MixSlider.h"
#include "editor/SpectrumAnalyzer.h"
#include "editor/Style.h"
#include "editor/Visualizer.h"
#include "editor/VisualizerGlow.h"
#include "widgets/SmallToggleButton.h"
#include "widgets/exl/PopupClient.h"

#include "tests/editor/PanelTestSupport.h"
#include "tests/widgets/SpectrumTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>

using namespace panels_test;
using widgets_test::colourNear;
using widgets_test::hoverOver;

namespace
{
// The straight-alpha colour of `top` drawn over `base`, channel by channel.
juce::Colour over (juce::Colour base, juce::Colour top)
{
    const auto ta = top.getFloatAlpha();
    const auto ba = base.getFloatAlpha();
    const auto alpha = ta + ba * (1.0f - ta);
    if (alpha <= 0.0f)
        return juce::Colours::transparentBlack;

    const auto channel = [&] (juce::uint8 t, juce::uint8 b)
    { return (juce::uint8) std::lround (((float) t * ta + (float) b * ba * (1.0f - ta)) / alpha); };
    return juce::Colour (channel (top.getRed(), base.getRed()), channel (top.getGreen(), base.getGreen()),
                         channel (top.getBlue(), base.getBlue()), alpha);
}

juce::Point<int> pixelAt (float x, float y) { return { (int) std::floor (x), (int) std::floor (y) }; }

// One widget at its place in the stand-in editor window, its values up to date.
template <typename Widget>
struct Placed
{
    template <typename... Arguments>
    explicit Placed (juce::Rectangle<int> bounds, Arguments&&... arguments)
        : widget (editor, std::forward<Arguments> (arguments)...)
    {
        editor.addAndMakeVisible (widget);
        widget.setBounds (bounds);
        editor.tick();
    }

    FakeEditor editor;
    Widget widget;
};

// --- the X and Y knobs ---------------------------------------------------------------------

// A 147 px knob, as laid out in an engine column: the body is inset by 0.08 x 147 on every side,
// the marker (14 x 20) starts 15 px below the body's top and turns about the body's centre.
constexpr float knobSide = 147.0f;
constexpr float bodyInset = 0.08f * knobSide;
constexpr float knobCentre = knobSide / 2.0f;
constexpr float markerRadius = knobCentre - (bodyInset + 15.0f + 10.0f); // centre of the marker to centre of the knob

struct EngineKnob : ::testing::TestWithParam<float>
{
    Placed<DistortionSlider> placed { { 10, 20, (int) knobSide, (int) knobSide }, "Left_X" };
    FakeEditor& editor = placed.editor;
    DistortionSlider& knob = placed.widget;
};

TEST_P (EngineKnob, MarkerTurnsClockwiseFromTheLowerLeftWithTheValue)
{
    const auto value = GetParam();
    editor.setFromHost ("Left_X", value);
    const auto image = snapshotOf (knob);

    // 0 points 2.5 rad anticlockwise from straight up, 1 points 2.5 rad clockwise.
    const auto angle = 5.0f * value - 2.5f;
    const auto onMarker = pixelAt (knobCentre + markerRadius * std::sin (angle), knobCentre - markerRadius * std::cos (angle));
    const auto mirrored = pixelAt (knobCentre - markerRadius * std::sin (angle), knobCentre - markerRadius * std::cos (angle));

    EXPECT_TRUE (colourNear (image.getPixelAt (onMarker.x, onMarker.y), palette::foreground, 2)) << "value " << value;
    EXPECT_LT (image.getPixelAt (mirrored.x, mirrored.y).getBrightness(), 0.3f) << "value " << value;
}

// Values whose marker stands well clear of its mirror image about the vertical.
INSTANTIATE_TEST_SUITE_P (Values, EngineKnob, ::testing::Values (0.0f, 0.2f, 0.35f, 0.65f, 0.8f, 1.0f));

// --- the mix knob ----------------------------------------------------------------------------

struct MixArcCase
{
    float value;
    std::vector<float> litAngles, unlitAngles; // radians, clockwise from 12 o'clock
};

void PrintTo (const MixArcCase& c, std::ostream* os) { *os << "mix " << c.value; }

// At 100 x 100 the arc's centre line is a circle of radius (100 - 15) / 2 about (50, 50); the
// arc runs clockwise from -2.5 rad to 5 x value - 2.5 rad.
const MixArcCase mixArcCases[] = {
    { 0.25f, { -2.2f, -1.6f }, { -0.9f, 0.0f, 1.6f, 2.2f } },
    { 0.5f, { -2.0f, -1.0f, -0.3f }, { 0.5f, 1.6f, 2.2f } },
    { 0.75f, { -1.6f, 0.0f, 1.0f }, { 1.8f, 2.2f } },
    { 1.0f, { -1.6f, 0.0f, 1.6f, 2.2f }, {} },
};

struct MixArc : ::testing::TestWithParam<MixArcCase>
{
    Placed<MixSlider> placed { { 0, 0, 100, 100 }, "Left_Mix" };
    FakeEditor& editor = placed.editor;
    MixSlider& knob = placed.widget;
};

TEST_P (MixArc, RunsClockwiseFromTheLowerLeftToTheValue)
{
    const auto& c = GetParam();
    editor.setFromHost ("Left_Mix", c.value);
    const auto image = snapshotOf (knob);
    constexpr float centre = 50.0f;
    constexpr float radius = 42.5f;

    const auto sample = [&] (float angle)
    {
        const auto p = pixelAt (centre + radius * std::sin (angle), centre - radius * std::cos (angle));
        return image.getPixelAt (p.x, p.y);
    };

    for (const auto angle : c.litAngles)
        EXPECT_TRUE (colourNear (sample (angle), palette::accent, 3)) << "value " << c.value << ", angle " << angle;

    for (const auto angle : c.unlitAngles)
    {
        const auto pixel = sample (angle);
        EXPECT_LT (pixel.getRed() - pixel.getGreen(), 10) << "value " << c.value << ", angle " << angle << ": accent off the arc";
    }
}

INSTANTIATE_TEST_SUITE_P (Values, MixArc, ::testing::ValuesIn (mixArcCases),
                          [] (const auto& info) { return "value" + std::to_string ((int) (info.param.value * 100)); });

// --- the spectrum views -----------------------------------------------------------------------

// The buffers are ready before any analyser reads them.
struct PreparedEditor : FakeEditor
{
    PreparedEditor()
    {
        for (auto& buffer : buffers)
            buffer.prepare (48000.0);
    }
};

// Three views fed with noise so loud that every bin stands far above 0 dB: each view's fill
// then covers its whole height, from the top edge down to the bottom one.
struct LoudSpectra : ::testing::Test
{
    static constexpr int width = 400;
    static constexpr int height = 200;

    LoudSpectra()
    {
        for (auto& view : views)
            view.setBounds (0, 0, width, height);
    }

    PreparedEditor editor;
    SpectrumAnalyzer views[3] { { editor, 0 }, { editor, 1 }, { editor, 2 } };
};

TEST_F (LoudSpectra, FillFadesFromOpaqueAtTheTopToAQuarterAtTheBottomInTheViewsColour)
{
    ASSERT_TRUE (spectrum_test::feedLoudNoise ({ &editor.buffers[0], &editor.buffers[1], &editor.buffers[2] },
                                               { &views[0].getAnalyzer(), &views[1].getAnalyzer(), &views[2].getAnalyzer() }));

    const juce::Colour colours[] = { juce::Colour (0xff717171), juce::Colour (0xffc1c1c1), juce::Colour (0xffbe7b7b) };

    for (int index = 0; index < 3; ++index)
    {
        const auto image = snapshotOf (views[index]);

        for (const auto x : { 60, 200, 370 }) // clear of the fades at both edges
            for (const auto y : { 0, 30, 70, 100, 140, 180, 199 })
            {
                // The gradient runs from alpha 0xff at y = 0 to 0x40 at y = height.
                const auto position = ((float) y + 0.5f) / (float) height;
                const auto alpha = (juce::uint8) std::lround (255.0f + (64.0f - 255.0f) * position);
                EXPECT_TRUE (colourNear (image.getPixelAt (x, y), colours[index].withAlpha (alpha), 4))
                    << "view " << index << " at (" << x << ", " << y << ")";
            }
    }
}

// --- box texts on see-through boxes ----------------------------------------------------------

// Checks every pixel of the image that opaque text covers by half or more, over a box of the
// colour `box` (alpha below 1): text of coverage c leaves alpha a = c + b (1 - c), b being the
// box's alpha, and the straight colour (c x text + (1 - c) b x box) / a, whatever the strokes of
// the typeface.
void expectTextIn (const juce::Image& image, juce::Colour text, juce::Colour box)
{
    const auto b = box.getFloatAlpha();
    int checked = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto pixel = image.getPixelAt (x, y);
            const auto a = pixel.getFloatAlpha();
            const auto c = (a - b) / (1.0f - b);
            if (c < 0.5f)
                continue;

            ++checked;
            const auto mix = [&] (juce::uint8 t, juce::uint8 under) { return (juce::uint8) std::lround ((c * (float) t + (1.0f - c) * b * (float) under) / a); };
            const juce::Colour expected (mix (text.getRed(), box.getRed()), mix (text.getGreen(), box.getGreen()),
                                         mix (text.getBlue(), box.getBlue()));
            ASSERT_TRUE (colourNear (pixel.withAlpha ((juce::uint8) 0xff), expected, 4)) << "at (" << x << ", " << y << ")";
        }
    EXPECT_GE (checked, 10) << "too little text to judge";
}

// --- the shift boxes -------------------------------------------------------------------------

struct ShiftBoxCase
{
    const char* id;
    bool semitone;
};

void PrintTo (const ShiftBoxCase& c, std::ostream* os) { *os << c.id; }

struct ShiftBoxText : ::testing::TestWithParam<ShiftBoxCase>
{
    Placed<AttachedTrackShiftCbx> placed { { 435, 290, 62, 25 }, GetParam().id, GetParam().semitone };
    AttachedTrackShiftCbx& box = placed.widget;
};

TEST_P (ShiftBoxText, IsDarkenedOnTheDarkVeilWhileDisabled)
{
    // Enabled and not hovered: no background, the text in the palette's text colour.
    EXPECT_EQ (snapshotOf (box).getPixelAt (2, 12).getAlpha(), 0);
    expectTextIn (snapshotOf (box), palette::text, juce::Colours::transparentBlack);

    // Disabled: black at alpha 0x33 behind text 0xc1 / 1.3 = 0x94.
    box.setEnabled (false);
    EXPECT_TRUE (colourNear (snapshotOf (box).getPixelAt (2, 12), juce::Colour (0x33000000), 2));
    expectTextIn (snapshotOf (box), juce::Colour (0xff949494), juce::Colour (0x33000000));
}

INSTANTIATE_TEST_SUITE_P (Boxes, ShiftBoxText,
                          ::testing::Values (ShiftBoxCase { "TrackingOctaveShift", false }, ShiftBoxCase { "TrackingSemitoneShift", true }),
                          [] (const auto& info) { return std::string (info.param.semitone ? "semitone" : "octave"); });

// --- the glow under the band -----------------------------------------------------------------

struct GlowCase
{
    int width, height;
    double lowCut, highCut;
    int radius; // roundToInt (max (1, 0.8 x height))
};

void PrintTo (const GlowCase& c, std::ostream* os)
{
    *os << c.width << " x " << c.height << ", band " << c.lowCut << " to " << c.highCut;
}

struct GlowPixels : ::testing::TestWithParam<GlowCase> {};

TEST_P (GlowPixels, AreTheBandsEllipseInTheDarkAccentStackBlurredByEightTenthsOfTheHeight)
{
    const auto& c = GetParam();
    FakeEditor editor;
    editor.guiState.setProperty ("SplitterLowCut", c.lowCut, nullptr);
    editor.guiState.setProperty ("SplitterHighCut", c.highCut, nullptr);
    VisualizerGlow glow (editor);
    glow.setBounds (0, 0, c.width, c.height);
    glow.timerCallback();

    // The ellipse spans the band plus 30 px on each side, 0.4 x height tall, centred on the top
    // edge, in the accent darkened by 0.5 at alpha 0xbf; then a stack blur of the radius.
    const auto span = (float) c.width - 66.0f;
    const auto xLow = 33.0f + (float) c.lowCut * span;
    const auto xHigh = 33.0f + (float) c.highCut * span;
    juce::Image expected (juce::Image::ARGB, c.width, c.height, true, juce::SoftwareImageType());
    {
        juce::Graphics g (expected);
        g.setColour (juce::Colour (0xbf7e3d3d));
        g.fillEllipse (xLow - 30.0f, -0.2f * (float) c.height, xHigh - xLow + 60.0f, 0.4f * (float) c.height);
    }
    blur::stackBlur (expected, c.radius);

    const auto image = snapshotOf (glow);
    const juce::Image::BitmapData actualPixels (image, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData expectedPixels (expected, juce::Image::BitmapData::readOnly);
    int litPixels = 0;
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x)
        {
            // Premultiplied, as painted: exact at every alpha.
            const auto& want = *reinterpret_cast<const juce::PixelARGB*> (expectedPixels.getPixelPointer (x, y));
            const auto& got = *reinterpret_cast<const juce::PixelARGB*> (actualPixels.getPixelPointer (x, y));
            litPixels += want.getAlpha() > 0x10 ? 1 : 0;
            ASSERT_TRUE (std::abs (got.getAlpha() - want.getAlpha()) <= 2 && std::abs (got.getRed() - want.getRed()) <= 2
                         && std::abs (got.getGreen() - want.getGreen()) <= 2 && std::abs (got.getBlue() - want.getBlue()) <= 2)
                << "at (" << x << ", " << y << "): 0x" << juce::String::toHexString ((int) got.getNativeARGB())
                << " instead of 0x" << juce::String::toHexString ((int) want.getNativeARGB());
        }
    EXPECT_GT (litPixels, 100);
}

INSTANTIATE_TEST_SUITE_P (Sizes, GlowPixels,
                          ::testing::Values (GlowCase { 1000, 10, 0.25, 0.5, 8 }, GlowCase { 1000, 10, 0.6, 0.6, 8 },
                                             GlowCase { 600, 20, 0.1, 0.3, 16 }, GlowCase { 400, 5, 0.4, 0.9, 4 }),
                          [] (const auto& info) { return "height" + std::to_string (info.param.height) + "_" + std::to_string (info.index); });

// --- the band visualizer's window ------------------------------------------------------------

struct VisualizerBottom : ::testing::TestWithParam<int> {};

TEST_P (VisualizerBottom, DarkensTheLastSixRowsTowardsHalfBlack)
{
    const auto h = GetParam();
    FakeEditor editor;
    Visualizer visualizer (editor);
    editor.addAndMakeVisible (visualizer);
    visualizer.setBounds (0, 0, 1000, h);
    editor.tick();
    const auto image = snapshotOf (visualizer);

    // x = 500 is inside the window, far from both cut markers (0.35 and 0.65 of the analyser
    // area) and from the band, which has no width yet; the spectra have nothing to show.
    for (int y = h - 14; y < h; ++y)
    {
        // The window's gradient runs from 0x1b1b1b at the top to 0x272727 at the bottom; the
        // fade, from transparent at h - 6 to black at alpha 0x80 at h, lies over it.
        const auto centre = (float) y + 0.5f;
        const auto grey = (float) 0x1b + (float) (0x27 - 0x1b) * centre / (float) h;
        const auto fade = 0x80 / 255.0f * juce::jlimit (0.0f, 1.0f, (centre - (float) (h - 6)) / 6.0f);
        const auto level = (juce::uint8) std::lround (grey * (1.0f - fade));
        EXPECT_TRUE (colourNear (image.getPixelAt (500, y), juce::Colour (level, level, level), 2)) << "row " << y;
    }
}

INSTANTIATE_TEST_SUITE_P (Heights, VisualizerBottom, ::testing::Values (200, 120));

TEST (VisualizerBand, FillsTheLowerHalfInTheAccentFromThreeQuartersToAQuarterOpaque)
{
    FakeEditor editor;
    Visualizer visualizer (editor);
    editor.addAndMakeVisible (visualizer);
    visualizer.setBounds (0, 0, 1000, 200);
    editor.guiState.setProperty ("SplitterLowCut", 0.3, nullptr);
    editor.guiState.setProperty ("SplitterHighCut", 0.6, nullptr);
    editor.tick();
    const auto image = snapshotOf (visualizer);

    // The band spans x = 33 + 0.3 x 934 to 33 + 0.6 x 934 from half height down; x = 453 is in
    // its middle, clear of the markers. Above the band only the window's gradient shows.
    for (int y = 20; y < 194; y += 8)
    {
        const auto centre = (float) y + 0.5f;
        const auto grey = (juce::uint8) std::lround ((float) 0x1b + (float) (0x27 - 0x1b) * centre / 200.0f);
        auto expected = juce::Colour (grey, grey, grey);
        if (y >= 100)
        {
            // The band's gradient runs from alpha 0xbf at the top of the window to 0x40 at its bottom.
            const auto alpha = (juce::uint8) std::lround (191.0f + (64.0f - 191.0f) * centre / 200.0f);
            expected = over (expected, palette::accent.withAlpha (alpha));
        }
        EXPECT_TRUE (colourNear (image.getPixelAt (453, y), expected, 3)) << "row " << y;
    }
}

// --- box texts -------------------------------------------------------------------------------

TEST (BoxText, ATextTooWideForItsAreaEndsInThreeDotsOnTheBaseline)
{
    // The framework's glyph cache knows fonts by name and size, not by typeface: glyphs that a
    // font object still holding an earlier default typeface cached would stand in for the
    // current one's. Start from an empty cache.
    juce::Typeface::clearTypefaceCache();

    juce::Image image (juce::Image::RGB, 80, 30, true);
    {
        juce::Graphics g (image);
        g.setColour (juce::Colours::white);
        drawBoxText (g, "MMMMMMMMMMMMMMMMMMMM", { 0, 0, 80, 30 }, juce::Justification::centred);
    }

    const auto lit = [&image] (int x, int y) { return image.getPixelAt (x, y).getRed() > 0x60; };
    int right = -1, top = 30, bottom = -1;
    for (int x = 0; x < 80; ++x)
        for (int y = 0; y < 30; ++y)
            if (lit (x, y))
            {
                right = x;
                top = std::min (top, y);
                bottom = std::max (bottom, y);
            }
    ASSERT_GT (bottom - top, 8) << "the letters stand taller than dots";

    // The last 8 lit columns hold only dots: low marks on the letters' baseline, in separate
    // runs of columns.
    int dotTop = 30, runs = 0;
    bool inRun = false;
    for (int x = right - 7; x <= right; ++x)
    {
        bool any = false;
        for (int y = 0; y < 30; ++y)
            if (lit (x, y))
            {
                any = true;
                dotTop = std::min (dotTop, y);
            }
        runs += any && ! inRun ? 1 : 0;
        inRun = any;
    }
    EXPECT_GE (dotTop, bottom - 4);
    EXPECT_GE (runs, 2);

}

// --- the type box and its list ---------------------------------------------------------------

struct TypeBoxCase
{
    tollomar::DistortionSide side;
    juce::Point<int> iconCentre; // in the box
};

void PrintTo (const TypeBoxCase& c, std::ostream* os) { *os << (c.side == tollomar::DistortionSide::Left ? "left" : "right") << " box"; }

struct TypeBoxIcon : ::testing::TestWithParam<TypeBoxCase>
{
    Placed<AttachedDistortionCbx> placed { { 80, 220, 260, 30 }, tollomar::DistortionEngineParameters (GetParam().side) };
    FakeEditor& editor = placed.editor;
    AttachedDistortionCbx& box = placed.widget;
};

TEST_P (TypeBoxIcon, LetsAClickOnTheListIconOpenTheList)
{
    const auto iconCentre = GetParam().iconCentre;
    ASSERT_TRUE (box.getOpenIcon().getBoundsInParent().contains (iconCentre));
    EXPECT_EQ (box.getComponentAt (iconCentre), &box.getClickArea());

    if (! hasDisplay())
        GTEST_SKIP() << "needs a display for mouse input";

    MouseDriver mouse (editor);
    mouse.click (editor.getLocalPoint (&box, iconCentre).toFloat());
    EXPECT_TRUE (box.getPopup().exists());
}

// The icon sits at the box's outer end: (0, 8, 30, 14) on the left, (230, 8, 30, 14) on the right.
INSTANTIATE_TEST_SUITE_P (Sides, TypeBoxIcon,
                          ::testing::Values (TypeBoxCase { tollomar::DistortionSide::Left, { 15, 15 } },
                                             TypeBoxCase { tollomar::DistortionSide::Right, { 245, 15 } }),
                          [] (const auto& info) { return std::string (info.param.side == tollomar::DistortionSide::Left ? "left" : "right"); });

struct TypeList : ::testing::Test
{
    static constexpr int currentType = 3;

    TypeList()
    {
        auto& type = editor.parameter ("Left_Type");
        type.setValueNotifyingHost (type.convertTo0to1 ((float) currentType));
        for (int index = 0; index < 20; ++index)
            list.addTypeButton (&type, index, popup);

        editor.addAndMakeVisible (list);
        list.setBounds (60, 83, 300, 305);
    }

    // The list's background at a row (black from opaque at the top to alpha 0xbf at the
    // bottom) under palette::text at the overlay's alpha.
    juce::Colour expectedFill (int yInList, float overlayAlpha) const
    {
        const auto position = ((float) yInList + 0.5f) / 305.0f;
        const auto background = juce::Colours::black.withAlpha ((juce::uint8) std::lround (255.0f + (191.0f - 255.0f) * position));
        return over (background, palette::text.withAlpha (overlayAlpha));
    }

    // A pixel of a button, left of its centred name.
    juce::Colour buttonPixel (const juce::Image& image, int index)
    {
        const auto bounds = list.getButton (index).getBoundsInParent();
        return image.getPixelAt (bounds.getX() + 2, bounds.getCentreY());
    }

    FakeEditor editor;
    exl::PopupClient popup { &editor };
    DistortionTypeSelector list;
};

TEST_F (TypeList, LightensTheCurrentTypeMoreThanAHoveredOneAndAddsBothWhenTheyMeet)
{
    if (! hasDisplay())
        GTEST_SKIP() << "needs a display for the pointer";

    widgets_test::PointerRestorer pointer;
    MouseDriver mouse (editor);
    const auto rowOf = [this] (int index) { return list.getButton (index).getBoundsInParent().getCentreY(); };

    // The pointer over another type: 0.1 on it, 0.2 on the current one, nothing elsewhere.
    ASSERT_TRUE (hoverOver (list.getButton (5), { 20, 12 }));
    auto image = snapshotOf (list);
    EXPECT_TRUE (colourNear (buttonPixel (image, 5), expectedFill (rowOf (5), 0.1f), 3));
    EXPECT_TRUE (colourNear (buttonPixel (image, currentType), expectedFill (rowOf (currentType), 0.2f), 3));
    EXPECT_TRUE (colourNear (buttonPixel (image, 7), expectedFill (rowOf (7), 0.0f), 3));

    // The pointer over the current type: 0.3 there, and the other one is plain again.
    ASSERT_TRUE (hoverOver (list.getButton (currentType), { 20, 12 }));
    image = snapshotOf (list);
    EXPECT_TRUE (colourNear (buttonPixel (image, currentType), expectedFill (rowOf (currentType), 0.3f), 3));
    EXPECT_TRUE (colourNear (buttonPixel (image, 5), expectedFill (rowOf (5), 0.0f), 3));
}

// --- hover looks of the global boxes ---------------------------------------------------------

struct HoverCase
{
    const char* name;
    bool enabled, hovered;
    juce::Colour steepnessFill, shiftFill; // at a corner of each box, away from icon and text
};

void PrintTo (const HoverCase& c, std::ostream* os) { *os << c.name; }

const HoverCase hoverCases[] = {
    { "enabledAtRest", true, false, juce::Colours::transparentBlack, juce::Colours::transparentBlack },
    { "enabledHovered", true, true, juce::Colour (0x33c1c1c1), juce::Colour (0x33c1c1c1) },
    { "disabledAtRest", false, false, juce::Colours::transparentBlack, juce::Colour (0x33000000) },
    { "disabledHovered", false, true, juce::Colours::transparentBlack, juce::Colour (0x33000000) },
};

struct GlobalBoxHover : ::testing::TestWithParam<HoverCase>
{
    GlobalBoxHover()
    {
        editor.addAndMakeVisible (steepnessBox);
        editor.addAndMakeVisible (shiftBox);
        steepnessBox.setBounds (435, 230, 62, 25);
        shiftBox.setBounds (435, 290, 62, 25);
        editor.tick();
    }

    FakeEditor editor;
    AttachedSteepnessCbx steepnessBox { editor, "SteepnessA" };
    AttachedTrackShiftCbx shiftBox { editor, "TrackingOctaveShift", false };
};

TEST_P (GlobalBoxHover, FillsOnlyWhileEnabledAndHoveredAndVeilsTheShiftBoxWhileDisabled)
{
    if (! hasDisplay())
        GTEST_SKIP() << "needs a display for the pointer";

    const auto& c = GetParam();
    widgets_test::PointerRestorer pointer;
    MouseDriver mouse (editor);
    steepnessBox.setEnabled (c.enabled);
    shiftBox.setEnabled (c.enabled);

    // The steepness glyph fills the centred 25 x 25 square (x 18 to 43); (4, 12) lies left of it.
    for (auto* box : std::initializer_list<juce::Component*> { &steepnessBox, &shiftBox })
    {
        if (c.hovered)
            ASSERT_TRUE (hoverOver (*box, { 50, 12 }));
        else
            ASSERT_TRUE (hoverOver (editor, { 10, 10 }));

        const auto expected = box == &steepnessBox ? c.steepnessFill : c.shiftFill;
        // A straight colour read back from alpha 0x33 is exact only to about 4.
        EXPECT_TRUE (colourNear (snapshotOf (*box).getPixelAt (3, 12), expected, 4)) << (box == &steepnessBox ? "steepness" : "shift");
    }
}

INSTANTIATE_TEST_SUITE_P (States, GlobalBoxHover, ::testing::ValuesIn (hoverCases),
                          [] (const auto& info) { return std::string (info.param.name); });

// --- the captioned toggles -------------------------------------------------------------------

struct ToggleLookCase
{
    const char* name;
    bool on, enabled, hovered;
    juce::Colour box, text;
};

// Off: light text, a faint box while hovered. On: dark text on a light box. Disabled, on or
// off: the dark veil and the light text times 10/13, truncated (0xc1 -> 0x94).
const ToggleLookCase toggleLooks[] = {
    { "offAtRest", false, true, false, juce::Colours::transparentBlack, juce::Colour (0xffc1c1c1) },
    { "offHovered", false, true, true, juce::Colour (0x33c1c1c1), juce::Colour (0xffc1c1c1) },
    { "on", true, true, false, juce::Colour (0xffc1c1c1), juce::Colour (0xff272727) },
    { "onHovered", true, true, true, juce::Colour (0xffc1c1c1), juce::Colour (0xff272727) },
    { "offDisabled", false, false, false, juce::Colour (0x33000000), juce::Colour (0xff949494) },
    { "offDisabledHovered", false, false, true, juce::Colour (0x33000000), juce::Colour (0xff949494) },
    { "onDisabledHovered", true, false, true, juce::Colour (0x33000000), juce::Colour (0xff949494) },
};

void PrintTo (const ToggleLookCase& c, std::ostream* os) { *os << c.name; }

struct ToggleLook : ::testing::TestWithParam<ToggleLookCase>
{
    Placed<SmallToggleButton> placed { { 450, 455, 47, 20 }, "Solo" };
    FakeEditor& editor = placed.editor;
    SmallToggleButton& toggle = placed.widget;
};

TEST_P (ToggleLook, FillsAndLettersTheBoxByStateAndPointer)
{
    const auto& c = GetParam();
    if (c.hovered && ! hasDisplay())
        GTEST_SKIP() << "needs a display for the pointer";

    editor.setFromHost ("Solo", c.on ? 1.0f : 0.0f);
    toggle.setEnabled (c.enabled);
    std::unique_ptr<widgets_test::PointerRestorer> pointer;
    std::unique_ptr<MouseDriver> mouse;
    if (c.hovered)
    {
        pointer = std::make_unique<widgets_test::PointerRestorer>();
        mouse = std::make_unique<MouseDriver> (editor);
        ASSERT_TRUE (hoverOver (toggle, { 44, 10 }));
    }

    const auto image = snapshotOf (toggle);
    EXPECT_TRUE (colourNear (image.getPixelAt (2, 10), c.box, 4)); // left of the centred caption

    if (c.box.getAlpha() < 0xff)
    {
        expectTextIn (image, c.text, c.box);
        return;
    }

    // On an opaque box the text's coverage cannot be read back: every pixel lies between box
    // and text, and the strokes reach well towards the text's colour.
    int darkPixels = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 3; x < image.getWidth() - 3; ++x)
        {
            const auto level = image.getPixelAt (x, y).getRed();
            ASSERT_GE (level, c.text.getRed() - 3) << "at (" << x << ", " << y << ")";
            ASSERT_LE (level, c.box.getRed() + 3) << "at (" << x << ", " << y << ")";
            darkPixels += level < (c.text.getRed() + c.box.getRed()) / 2 ? 1 : 0;
        }
    EXPECT_GE (darkPixels, 10);
}

INSTANTIATE_TEST_SUITE_P (States, ToggleLook, ::testing::ValuesIn (toggleLooks),
                          [] (const auto& info) { return std::string (info.param.name); });
} // namespace
