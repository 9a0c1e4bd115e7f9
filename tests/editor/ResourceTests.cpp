#include <BinaryData.h>

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
TEST (Resources, VersionIsOnePointZeroWithAWindowsLineEnd)
{
    ASSERT_EQ (BinaryData::VERSIONSize, 7);
    EXPECT_EQ (std::string (BinaryData::VERSION, 7), std::string ("1.0.0\r\n"));
    EXPECT_EQ (BinaryData::VERSION[7], '\0'); // text resources read as zero-terminated strings
}

TEST (Resources, TypefaceLoadsAsBellotaText)
{
    const auto typeface = juce::Typeface::createSystemTypefaceFor (BinaryData::BellotaTextRegular_ttf,
                                                                   (size_t) BinaryData::BellotaTextRegular_ttfSize);
    ASSERT_NE (typeface, nullptr);
    EXPECT_EQ (typeface->getName(), "Bellota Text");

    // Every character of the product's texts has a glyph of its own.
    juce::Font font (typeface);
    for (auto character : juce::String ("ABCXYZabcxyz0123456789 %.,:-_()\"'/&"))
        EXPECT_GT (font.getStringWidthFloat (juce::String::charToString (character)), 0.0f) << (char) character;
}

struct ArtworkCase
{
    const char* data;
    int size;
    float width, height;
};

class Artwork : public ::testing::TestWithParam<ArtworkCase> {};

TEST_P (Artwork, IsAsciiSvgWhoseDrawingSpansItsDeclaredSize)
{
    const auto param = GetParam();
    ASSERT_NE (param.data, nullptr);

    for (int i = 0; i < param.size; ++i)
        ASSERT_LT ((unsigned char) param.data[i], 128u) << "byte " << i;
    EXPECT_EQ (param.data[param.size], '\0');

    const auto xml = juce::XmlDocument::parse (juce::String (param.data));
    ASSERT_NE (xml, nullptr);
    const auto drawable = juce::Drawable::createFromSVG (*xml);
    ASSERT_NE (drawable, nullptr);

    // drawWithin fits what is drawn, so the drawing must reach the full declared size.
    const auto bounds = drawable->getDrawableBounds();
    EXPECT_NEAR (bounds.getX(), 0.0f, 1.0e-3f);
    EXPECT_NEAR (bounds.getY(), 0.0f, 1.0e-3f);
    EXPECT_NEAR (bounds.getWidth() / bounds.getHeight(), param.width / param.height, 1.0e-3f);
}

INSTANTIATE_TEST_SUITE_P (
    Resources, Artwork,
    ::testing::Values (ArtworkCase { BinaryData::arrow_left_svg, BinaryData::arrow_left_svgSize, 12.0f, 32.0f },
                       ArtworkCase { BinaryData::arrow_right_svg, BinaryData::arrow_right_svgSize, 12.0f, 32.0f },
                       ArtworkCase { BinaryData::open_cbx_svg, BinaryData::open_cbx_svgSize, 32.0f, 32.0f },
                       ArtworkCase { BinaryData::slider_drip_svg, BinaryData::slider_drip_svgSize, 32.0f, 96.0f },
                       ArtworkCase { BinaryData::tollomar_logo_svg, BinaryData::tollomar_logo_svgSize, 30.0f, 4.0f },
                       ArtworkCase { BinaryData::quon_logo_svg, BinaryData::quon_logo_svgSize, 25.0f, 32.649f },
                       ArtworkCase { BinaryData::front_plate_svg, BinaryData::front_plate_svgSize, 1000.0f, 320.0f },
                       ArtworkCase { BinaryData::signature_a_svg, BinaryData::signature_a_svgSize, 365.0f, 132.0f },
                       ArtworkCase { BinaryData::signature_b_svg, BinaryData::signature_b_svgSize, 365.0f, 132.0f }));
} // namespace
