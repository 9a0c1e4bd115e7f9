// A layer drawn from its cache must leave exactly the pixels that drawing its picture directly
// leaves, at every scale and whatever part of it is repainted: an opaque layer fills its rows of
// one colour instead of copying them, and one level off in one row is already a different picture.
#include "editor/VisualizerLayer.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr int layerWidth = 1000;
constexpr int layerHeight = 200;

// What the band visualizer's background looks like: black, then a trapezoid with rounded corners
// whose vertical gradient changes colour every few rows and whose slanted sides cut each row at
// a different column.
void paintTrapezoid (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);

    juce::Path outline;
    outline.startNewSubPath (0.0f, (float) layerHeight);
    outline.lineTo (33.0f, 0.0f);
    outline.lineTo ((float) layerWidth - 33.0f, 0.0f);
    outline.lineTo ((float) layerWidth, (float) layerHeight);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff1b1b1b), 0.0f, 0.0f, juce::Colour (0xff272727), 0.0f,
                                             (float) layerHeight, false));
    g.fillPath (outline.createPathWithRoundedCorners (25.0f));
}

// A picture with no wide run of one colour in any row: nothing to fill, all copied.
void paintStripes (juce::Graphics& g)
{
    for (int x = 0; x < layerWidth; x += 2)
    {
        g.setColour (juce::Colour ((juce::uint8) (x % 251), (juce::uint8) (x % 13), 0x40));
        g.fillRect (x, 0, 2, layerHeight);
    }
}

juce::Image blankTarget (float scale)
{
    const auto width = (int) std::ceil ((float) layerWidth * scale);
    const auto height = (int) std::ceil ((float) layerHeight * scale);
    juce::Image target (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    // Anything the layer fails to cover shows up against this.
    target.clear (target.getBounds(), juce::Colour (0xff00ff00));
    return target;
}

// g at scale, clipped to the component rectangle clip (in component units).
template <typename Paint>
void drawAt (juce::Image& target, float scale, juce::Rectangle<int> clip, Paint&& paint)
{
    juce::Graphics g (target);
    g.addTransform (juce::AffineTransform::scale (scale));
    g.reduceClipRegion (clip);
    paint (g);
}

int largestDifference (const juce::Image& a, const juce::Image& b)
{
    const juce::Image::BitmapData pa (a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData pb (b, juce::Image::BitmapData::readOnly);
    auto largest = 0;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto ca = pa.getPixelColour (x, y);
            const auto cb = pb.getPixelColour (x, y);
            largest = std::max ({ largest, std::abs (ca.getRed() - cb.getRed()), std::abs (ca.getGreen() - cb.getGreen()),
                                  std::abs (ca.getBlue() - cb.getBlue()), std::abs (ca.getAlpha() - cb.getAlpha()) });
        }

    return largest;
}

struct Case
{
    const char* name;
    void (*paint) (juce::Graphics&);
    juce::Rectangle<int> clip;
};

const Case cases[] = {
    { "trapezoidWhole", paintTrapezoid, { 0, 0, layerWidth, layerHeight } },
    // The area a frame repaints: the analyser columns only.
    { "trapezoidAnalyserArea", paintTrapezoid, { 33, 0, layerWidth - 66, layerHeight } },
    // A repaint that cuts through a filled rectangle and the copied corner.
    { "trapezoidCorner", paintTrapezoid, { 20, 3, 90, 41 } },
    { "stripes", paintStripes, { 0, 0, layerWidth, layerHeight } },
};

struct LayerDrawing : ::testing::TestWithParam<std::tuple<Case, float>> {};

TEST_P (LayerDrawing, LeavesThePixelsOfTheDirectDrawing)
{
    const auto& [c, scale] = GetParam();
    VisualizerLayer layer (VisualizerLayer::Kind::opaque, c.paint);

    // The picture drawn whole, shown through the repainted area. (Drawn directly under the clip
    // instead, a shape cut by the clip's right edge differs by a level in the last column.)
    auto whole = blankTarget (scale);
    drawAt (whole, scale, { 0, 0, layerWidth, layerHeight }, c.paint);
    auto expected = blankTarget (scale);
    {
        juce::Graphics g (expected);
        g.reduceClipRegion (c.clip.transformedBy (juce::AffineTransform::scale (scale)));
        g.drawImageAt (whole, 0, 0);
    }

    // Twice: the first draw renders the cache, the second only reuses it.
    for (int round = 0; round < 2; ++round)
    {
        auto actual = blankTarget (scale);
        drawAt (actual, scale, c.clip, [&layer] (juce::Graphics& g) { layer.draw (g, layerWidth, layerHeight); });
        EXPECT_EQ (largestDifference (actual, expected), 0) << "round " << round;
    }

    EXPECT_EQ (layer.getNumRenders(), 1);
}

std::string nameOf (const ::testing::TestParamInfo<std::tuple<Case, float>>& info)
{
    const auto scale = std::get<1> (info.param);
    return std::string (std::get<0> (info.param).name) + "_x" + std::to_string ((int) (scale * 10.0f));
}

INSTANTIATE_TEST_SUITE_P (Layers, LayerDrawing,
                          ::testing::Combine (::testing::ValuesIn (cases), ::testing::Values (0.5f, 1.0f, 1.5f, 2.0f)),
                          nameOf);
} // namespace
