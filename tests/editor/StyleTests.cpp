/*
 * Checks the editor's shared drawing helpers against exact values and painted pixels: the palette
 * colours, the two inner-shadow variants, the steepness glyph, the panel gradient and boxed text.
 * paintOn gives each paint test a fresh software ARGB image filled with a chosen background. A
 * pixel's red channel then shows how much light a helper added over black, or what it left of
 * white.
 */
#include "editor/Style.h"

#include <gtest/gtest.h>

namespace
{
juce::Image paintOn (juce::Colour background, int width, int height, std::function<void (juce::Graphics&)> paint)
{
    // A software image keeps the pixels readable through getPixelAt, and the true flag clears the
    // image before the background fill.
    juce::Image image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.fillAll (background);
    paint (g);
    return image;
}

TEST (Palette, HoldsTheProductColours)
{
    EXPECT_EQ (palette::foreground.getARGB(), 0xffc1c1c1u);
    EXPECT_EQ (palette::foregroundDim.getARGB(), 0xccc1c1c1u);
    EXPECT_EQ (palette::controlBackground.getARGB(), 0xff272727u);
    EXPECT_EQ (palette::shadow.getARGB(), 0xff545454u);
    EXPECT_EQ (palette::text.getARGB(), 0xffc1c1c1u);
    EXPECT_EQ (palette::hoverOverlay.getARGB(), 0x33c1c1c1u);
    EXPECT_EQ (palette::disabledOverlay.getARGB(), 0x33000000u);
    EXPECT_EQ (palette::accent.getARGB(), 0xffbe5c5cu);
    EXPECT_EQ (palette::accentDim.getARGB(), 0xff997272u);
    EXPECT_EQ (palette::panel.getARGB(), 0xbf000000u);
}

TEST (MakeInnerShadow, GivesTheTwoKindsOfShadow)
{
    // The argument picks the variant: 1 gives palette::shadow's grey at alpha 0x80, and 0 gives
    // opaque black. Both are a single layer of radius 6.
    const auto light = makeInnerShadow (1).getLayers();
    ASSERT_EQ (light.size(), 1u);
    EXPECT_EQ (light[0].colour.getARGB(), 0x80545454u);
    EXPECT_EQ (light[0].radius, 6);
    EXPECT_EQ (light[0].offset, juce::Point<int>());
    EXPECT_EQ (light[0].spread, 0);

    const auto dark = makeInnerShadow (0).getLayers();
    ASSERT_EQ (dark.size(), 1u);
    EXPECT_EQ (dark[0].colour.getARGB(), 0xff000000u);
    EXPECT_EQ (dark[0].radius, 6);
}

// Points chosen on either side of the glyph's slope in a 40 x 30 area: the slope runs from
// (12.2, 5) at steepness 0 and from (26.5, 5) at steepness 1 down to (33, 25).
struct SteepnessCase
{
    float steepness;
    bool mirrored;
    juce::Point<int> inside, outside;
};

class SteepnessIcon : public ::testing::TestWithParam<SteepnessCase> {};

TEST_P (SteepnessIcon, FillsUnderTheSlopeOnly)
{
    const auto param = GetParam();
    const auto image = paintOn (juce::Colours::black, 40, 30,
                                [&] (juce::Graphics& g) { drawSteepnessIcon (g, { 0, 0, 40, 30 }, param.steepness, param.mirrored); });

    // The fill is palette::text at alpha 0x40 over black.
    EXPECT_NEAR (image.getPixelAt (param.inside.x, param.inside.y).getRed(), 0xc1 * 0x40 / 0xff, 2);
    EXPECT_EQ (image.getPixelAt (param.outside.x, param.outside.y).getRed(), 0);
}

// Mirroring flips the points across the 40-unit width, to 40 − x. The unmirrored steepness-1
// points (24, 12) and (31, 8) become (16, 12) and (9, 8), and the steepness-0 points 10 and 24
// become 30 and 16.
INSTANTIATE_TEST_SUITE_P (Cases, SteepnessIcon,
                          ::testing::Values (SteepnessCase { 0.0f, false, { 10, 20 }, { 24, 12 } },
                                             SteepnessCase { 1.0f, false, { 24, 12 }, { 31, 8 } },
                                             SteepnessCase { 1.0f, true, { 16, 12 }, { 9, 8 } },
                                             SteepnessCase { 0.0f, true, { 30, 20 }, { 16, 12 } }));

TEST (SteepnessIconStroke, DrawsTheTopLineOpaqueAndStaysInItsSquare)
{
    const auto image = paintOn (juce::Colours::black, 40, 30,
                                [] (juce::Graphics& g) { drawSteepnessIcon (g, { 0, 0, 40, 30 }, 0.5f, false); });
    // A red of at least 0xb8 on black means the stroke covers almost the whole pixel at (9, 5).
    EXPECT_GE (image.getPixelAt (9, 5).getRed(), 0xb8); // on the flat top, clear of the corners
    // The square is centred in the 40 x 30 area, so it spans x 5 to 35 and column 2 lies outside
    // it.
    EXPECT_EQ (image.getPixelAt (2, 15).getRed(), 0);    // left of the centred 30 x 30 square
}

TEST (SteepnessIconStroke, ASmallAreaDegeneratesToAFlatLine)
{
    const auto image = paintOn (juce::Colours::black, 20, 8,
                                [] (juce::Graphics& g) { drawSteepnessIcon (g, { 0, 0, 20, 8 }, 1.0f, false); });
    // Counting rows brighter than 0x40 skips the fill, which reaches only about 0x30 over black,
    // so just the stroke is counted. One to three rows means the slope has collapsed into a single
    // line.
    int litRows = 0;
    for (int y = 0; y < 8; ++y)
        litRows += image.getPixelAt (10, y).getRed() > 0x40 ? 1 : 0;
    EXPECT_GE (litRows, 1);
    EXPECT_LE (litRows, 3);
}

TEST (FillPanelGradient, RunsFromOpaqueBlackToThePanelColourWithRoundedCorners)
{
    const auto image = paintOn (juce::Colours::white, 50, 100,
                                [] (juce::Graphics& g) { fillPanelGradient (g, { 0.0f, 0.0f, 50.0f, 100.0f }); });

    // Row 1 is at the top, where the gradient starts from opaque black.
    EXPECT_LT (image.getPixelAt (25, 1).getRed(), 4);
    // 0xbf black over white leaves 0x40.
    EXPECT_NEAR (image.getPixelAt (25, 98).getRed(), 0x40, 4);
    // Both corners stay white because the panel is drawn with rounded corners.
    EXPECT_EQ (image.getPixelAt (0, 0), juce::Colours::white);
    EXPECT_EQ (image.getPixelAt (49, 99), juce::Colours::white);
}

TEST (DrawBoxText, KeepsALongTextInsideItsArea)
{
    const auto image = paintOn (juce::Colours::black, 200, 40, [] (juce::Graphics& g) {
        g.setColour (palette::text);
        drawBoxText (g, "A caption far too long for its box", { 50, 10, 60, 20 }, juce::Justification::centred);
    });

    bool drewInside = false, drewOutside = false;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 200; ++x)
        {
            const auto lit = image.getPixelAt (x, y).getRed() > 0;
            // The inside area starts one row above the box, at y 9 instead of 10, so text nudged
            // up a pixel still counts as inside. Anything lit elsewhere means the long caption
            // spilled out.
            if (juce::Rectangle<int> (50, 9, 60, 20).contains (x, y))
                drewInside = drewInside || lit;
            else
                drewOutside = drewOutside || lit;
        }

    EXPECT_TRUE (drewInside);
    EXPECT_FALSE (drewOutside);
}

TEST (DrawBoxText, UsesTheCallersColourAndRestoresTheContext)
{
    const auto image = paintOn (juce::Colours::black, 100, 30, [] (juce::Graphics& g) {
        g.setColour (juce::Colours::red);
        drawBoxText (g, "MIDI", { 0, 0, 100, 30 }, juce::Justification::centred);
        g.fillRect (0, 29, 1, 1); // after the call: not moved up, still red
    });

    EXPECT_EQ (image.getPixelAt (0, 29), juce::Colours::red);
    // The text itself must also be drawn in the caller's red, found as a red above 0x80 somewhere
    // in the middle 40 columns of row 14.
    bool anyRed = false;
    for (int x = 30; x < 70; ++x)
        anyRed = anyRed || image.getPixelAt (x, 14).getRed() > 0x80;
    EXPECT_TRUE (anyRed);
}
} // namespace
