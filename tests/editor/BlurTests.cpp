/*
 * Tests the blur library both against a brute-force definition and against what can be seen on
 * screen. Seeded noise images go through blur::stackBlur, and the result is compared byte for byte
 * with referenceStackBlur, a direct two-pass weighted sum. CachedBlur is checked for reusing its
 * last result while the pixels and radius stay the same, and for leaving the caller's image alone.
 * DropShadow and InnerShadow draw around a 40 x 40 square on a white 100 x 100 canvas and are
 * judged by the brightness at chosen points, by their blur counts and by the display scale.
 */
#include "blur/CachedBlur.h"
#include "blur/DropShadow.h"
#include "blur/InnerShadow.h"
#include "blur/StackBlur.h"

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
// Writes every byte of each row, alpha included, from a juce::Random seeded with seed, so the same
// arguments always give the same image. The inner bound width * pixelStride spans all the channels
// of a row, for example 17 * 4 = 68 bytes for ARGB.
juce::Image makeNoiseImage (juce::Image::PixelFormat format, int width, int height, int seed)
{
    juce::Image image (format, width, height, true, juce::SoftwareImageType());
    juce::Random random (seed);
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);

    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width * pixels.pixelStride; ++x)
            pixels.getLinePointer (y)[x] = (juce::uint8) random.nextInt (256);

    return image;
}

// The textbook definition: triangle weights radius + 1 - |d|, edges repeated, rounded.
juce::Image referenceStackBlur (const juce::Image& source, int radius)
{
    // Copies give the intermediate and final images the size and format of the source; every pixel
    // of both is overwritten by pass.
    auto horizontal = source.createCopy();
    auto result = source.createCopy();
    // This is the total of the weights along one axis: the sum of radius + 1 - |d| over d from
    // -radius to radius is (radius + 1)^2. For radius 1 the weights are 1, 2, 1, totalling 4.
    const auto divisor = (radius + 1) * (radius + 1);

    const auto pass = [&] (const juce::Image& from, juce::Image& to, bool alongX)
    {
        const juce::Image::BitmapData in (from, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData out (to, juce::Image::BitmapData::writeOnly);

        for (int y = 0; y < in.height; ++y)
            for (int x = 0; x < in.width; ++x)
                for (int c = 0; c < in.pixelStride; ++c)
                {
                    int sum = 0;
                    for (int d = -radius; d <= radius; ++d)
                    {
                        // Clamping repeats the edge pixel for taps outside the image. With radius
                        // 20 on the 5-wide case, x + d runs from -20 to 24 and every tap lands on
                        // column 0 through 4.
                        const auto sx = alongX ? juce::jlimit (0, in.width - 1, x + d) : x;
                        const auto sy = alongX ? y : juce::jlimit (0, in.height - 1, y + d);
                        sum += (radius + 1 - std::abs (d)) * in.getPixelPointer (sx, sy)[c];
                    }
                    // Adding half the divisor rounds to nearest. For radius 1 a sum of 6 gives (6
                    // + 2) / 4 = 2. Each pass stores an 8-bit rounded value, so stackBlur must
                    // round the same way after each axis to match byte for byte.
                    out.getPixelPointer (x, y)[c] = (juce::uint8) ((sum + divisor / 2) / divisor);
                }
    };

    // The horizontal pass runs first and its rounded result feeds the vertical pass.
    pass (source, horizontal, true);
    pass (horizontal, result, false);
    return result;
}

// Images differ when their size or format differ. Otherwise only width * pixelStride bytes per row
// are compared, so any row padding in the bitmap is ignored.
bool samePixels (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds() || a.getFormat() != b.getFormat())
        return false;

    const juce::Image::BitmapData pa (a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData pb (b, juce::Image::BitmapData::readOnly);

    for (int y = 0; y < pa.height; ++y)
        if (std::memcmp (pa.getLinePointer (y), pb.getLinePointer (y), (size_t) (pa.width * pa.pixelStride)) != 0)
            return false;

    return true;
}

// One parameter set: the pixel format decides how many channels (pixelStride) are blurred
// independently.
struct BlurCase
{
    juce::Image::PixelFormat format;
    int width, height, radius;
};

class StackBlurMatchesDefinition : public ::testing::TestWithParam<BlurCase> {};

TEST_P (StackBlurMatchesDefinition, ForEveryPixelAndChannel)
{
    const auto param = GetParam();
    // The seed varies with the case, for example radius 3 and width 40 give 3 * 31 + 40 = 133, so
    // each case blurs different noise.
    const auto source = makeNoiseImage (param.format, param.width, param.height, param.radius * 31 + param.width);
    auto blurred = source.createCopy();

    blur::stackBlur (blurred, param.radius);

    EXPECT_TRUE (samePixels (blurred, referenceStackBlur (source, param.radius)));
}

// The cases cover formats with 4, 1 and 3 bytes per pixel, odd sizes, a radius far wider than a 5
// x 4 image, and a 1 x 1 image where every tap is the same pixel.
INSTANTIATE_TEST_SUITE_P (Radii, StackBlurMatchesDefinition,
                          ::testing::Values (BlurCase { juce::Image::ARGB, 17, 9, 1 },
                                             BlurCase { juce::Image::ARGB, 40, 23, 3 },
                                             BlurCase { juce::Image::SingleChannel, 31, 12, 8 },
                                             BlurCase { juce::Image::RGB, 25, 25, 6 },
                                             // radius wider than the image: the edges repeat
                                             BlurCase { juce::Image::ARGB, 5, 4, 20 },
                                             BlurCase { juce::Image::SingleChannel, 1, 1, 4 }));

// A null image must stay null, and radius 0 must leave every byte as it was.
TEST (StackBlur, LeavesNullImagesAndZeroRadiusAlone)
{
    juce::Image nothing;
    blur::stackBlur (nothing, 5);
    EXPECT_FALSE (nothing.isValid());

    const auto source = makeNoiseImage (juce::Image::ARGB, 10, 10, 1);
    auto copy = source.createCopy();
    blur::stackBlur (copy, 0);
    EXPECT_TRUE (samePixels (copy, source));
}

TEST (StackBlur, KeepsAFlatImageFlatAndSpreadsAPointSymmetrically)
{
    // The image is cleared to transparent, so only the single white pixel at the centre
    // contributes to the blur.
    juce::Image image (juce::Image::ARGB, 21, 21, true, juce::SoftwareImageType());
    image.setPixelAt (10, 10, juce::Colours::white);
    blur::stackBlur (image, 4);

    EXPECT_GT (image.getPixelAt (10, 10).getAlpha(), image.getPixelAt (12, 10).getAlpha());
    EXPECT_EQ (image.getPixelAt (7, 10), image.getPixelAt (13, 10));
    EXPECT_EQ (image.getPixelAt (10, 7), image.getPixelAt (10, 13));
    // Column 15 is 5 pixels below the centre. With radius 4 the vertical taps reach at most 4
    // pixels, so nothing arrives there.
    EXPECT_EQ (image.getPixelAt (10, 15).getAlpha(), 0); // beyond the radius

    // The weights are divided by their own total, so a uniform image must come out unchanged,
    // including the corners where the edge pixels repeat.
    juce::Image flat (juce::Image::ARGB, 12, 7, false, juce::SoftwareImageType());
    flat.clear (flat.getBounds(), juce::Colour (0xff336699));
    blur::stackBlur (flat, 9);
    EXPECT_EQ (flat.getPixelAt (0, 0), juce::Colour (0xff336699));
    EXPECT_EQ (flat.getPixelAt (11, 6), juce::Colour (0xff336699));
}

TEST (CachedBlur, BlursOnlyWhenTheSourceOrRadiusChanged)
{
    blur::CachedBlur cachedBlur (3);
    auto source = makeNoiseImage (juce::Image::ARGB, 30, 10, 7);

    const auto& first = cachedBlur.render (source);
    // The data pointer of the first result is kept, so a later render can be shown to hand back
    // the same image rather than a fresh blur.
    const auto firstPixels = juce::Image::BitmapData (first, juce::Image::BitmapData::readOnly).data;
    auto expected = source.createCopy();
    blur::stackBlur (expected, 3);
    EXPECT_TRUE (samePixels (first, expected));

    // Same pixels: the same image comes back, not a new blur.
    const auto& second = cachedBlur.render (source.createCopy());
    EXPECT_EQ (juce::Image::BitmapData (second, juce::Image::BitmapData::readOnly).data, firstPixels);

    // The same image object redrawn in place is noticed.
    source.clear ({ 0, 0, 10, 10 }, juce::Colours::red);
    expected = source.createCopy();
    blur::stackBlur (expected, 3);
    EXPECT_TRUE (samePixels (cachedBlur.render (source), expected));

    // A new radius must force a new blur, even with unchanged pixels.
    cachedBlur.setRadius (5);
    expected = source.createCopy();
    blur::stackBlur (expected, 5);
    EXPECT_TRUE (samePixels (cachedBlur.render (source), expected));

    // A null source yields a null result.
    EXPECT_FALSE (cachedBlur.render (juce::Image()).isValid());
}

// CachedBlur must blur its own copy; the source must still equal its earlier copy.
TEST (CachedBlur, DoesNotBlurTheCallersImage)
{
    blur::CachedBlur cachedBlur (4);
    auto source = makeNoiseImage (juce::Image::ARGB, 16, 16, 3);
    const auto original = source.createCopy();
    cachedBlur.render (source);
    EXPECT_TRUE (samePixels (source, original));
}

juce::Image renderOnWhite (std::function<void (juce::Graphics&)> paint, float scale = 1.0f)
{
    juce::Image image (juce::Image::ARGB, (int) (100 * scale), (int) (100 * scale), true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    g.fillAll (juce::Colours::white);
    paint (g);
    return image;
}

// The square spans 30 to 70 on both axes, so x 28 is 2 units outside its left edge.
juce::Path centredSquare()
{
    juce::Path path;
    path.addRectangle (30.0f, 30.0f, 40.0f, 40.0f);
    return path;
}

// x 25 and 28 lie 5 and 2 outside the edge, so 28 must be darker. x 10 is 20 away, well beyond
// radius 6. The centre is dark because the shadow itself covers it.
TEST (DropShadow, DarkensAroundTheShapeAndFadesWithDistance)
{
    blur::DropShadow shadow (juce::Colours::black, 6);
    const auto image = renderOnWhite ([&] (juce::Graphics& g) { shadow.render (g, centredSquare()); });

    const auto brightnessAt = [&] (int x, int y) { return image.getPixelAt (x, y).getBrightness(); };
    EXPECT_LT (brightnessAt (28, 50), 0.8f); // just outside the left edge
    EXPECT_LT (brightnessAt (28, 50), brightnessAt (25, 50));
    EXPECT_FLOAT_EQ (brightnessAt (10, 50), 1.0f); // well beyond the radius
    EXPECT_LT (brightnessAt (50, 50), 0.05f);       // under the shape itself
}

// With the shadow moved 10 right it spans 40 to 80. Point 35 is 5 clear of it, beyond radius 2, so
// it stays white, which also shows that render draws only the shadow. Point 75 sits inside it.
TEST (DropShadow, OffsetMovesTheShadow)
{
    blur::DropShadow shadow (juce::Colours::black, 2, { 10, 0 });
    const auto image = renderOnWhite ([&] (juce::Graphics& g) { shadow.render (g, centredSquare()); });
    EXPECT_FLOAT_EQ (image.getPixelAt (35, 50).getBrightness(), 1.0f);
    EXPECT_LT (image.getPixelAt (75, 50).getBrightness(), 0.1f);
}

// getNumberOfBlurs counts the blurs actually performed: the same path at the same scale must
// repaint without one. A new scale or a new path each adds exactly one.
TEST (DropShadow, RepaintsFromTheCacheUntilPathOrScaleChange)
{
    blur::DropShadow shadow (juce::Colours::black.withAlpha ((juce::uint8) 0x80), 6);
    const auto paint = [&] (juce::Graphics& g) { shadow.render (g, centredSquare()); };

    const auto first = renderOnWhite (paint);
    const auto blursAfterFirst = shadow.getNumberOfBlurs();
    EXPECT_EQ (blursAfterFirst, 1);

    const auto second = renderOnWhite (paint);
    EXPECT_EQ (shadow.getNumberOfBlurs(), blursAfterFirst);
    EXPECT_TRUE (samePixels (first, second));

    renderOnWhite (paint, 2.0f);
    EXPECT_EQ (shadow.getNumberOfBlurs(), blursAfterFirst + 1);

    auto copy = shadow; // a copy renders the same and keeps its own cache
    const auto fromCopy = renderOnWhite ([&] (juce::Graphics& g) { copy.render (g, centredSquare()); });
    EXPECT_TRUE (samePixels (first, fromCopy));

    renderOnWhite ([&] (juce::Graphics& g) { shadow.render (g, centredSquare().createPathWithRoundedCorners (5.0f)); });
    EXPECT_EQ (shadow.getNumberOfBlurs(), blursAfterFirst + 2);
}

// At scale 2 the blur must widen in pixels, so that the point 3 logical units outside the edge has
// similar brightness at both scales, within 0.06.
TEST (DropShadow, RadiusFollowsTheDisplayScale)
{
    blur::DropShadow shadow (juce::Colours::black, 6);
    const auto atOne = renderOnWhite ([&] (juce::Graphics& g) { shadow.render (g, centredSquare()); });
    const auto atTwo = renderOnWhite ([&] (juce::Graphics& g) { shadow.render (g, centredSquare()); }, 2.0f);

    // The same logical point 3 units outside the edge is about as dark at both scales.
    EXPECT_NEAR (atOne.getPixelAt (27, 50).getBrightness(), atTwo.getPixelAt (54, 100).getBrightness(), 0.06f);
}

// Only a band inside the edge darkens. Point 31 is 1 unit in, 34 is 4 in, and the centre is 20 in,
// beyond radius 6. Point 28 outside stays white.
TEST (InnerShadow, ShadesInsideAlongTheEdgeOnly)
{
    blur::InnerShadow shadow (juce::Colours::black, 6);
    const auto image = renderOnWhite ([&] (juce::Graphics& g) { shadow.render (g, centredSquare()); });

    const auto brightnessAt = [&] (int x, int y) { return image.getPixelAt (x, y).getBrightness(); };
    EXPECT_FLOAT_EQ (brightnessAt (28, 50), 1.0f);   // outside: untouched
    EXPECT_LT (brightnessAt (31, 50), 0.8f);          // inside next to the edge
    EXPECT_FLOAT_EQ (brightnessAt (50, 50), 1.0f);    // centre: beyond the radius
    EXPECT_LT (brightnessAt (31, 50), brightnessAt (34, 50));
}
} // namespace
