/*
 * Checks the embedded binary resources: the version text, the Bellota Text typeface and the SVG
 * artwork. The typeface is tested two ways, through JUCE's text layout and by reading its cmap
 * table directly with glyphForCharacter. The direct read is needed because JUCE draws a missing
 * character with a fallback face, so its drawing alone cannot prove coverage. Each SVG must be
 * plain ASCII with a terminating zero and must parse through juce::XmlDocument. Its drawing must
 * also start at the origin with the declared aspect ratio.
 */
#include <BinaryData.h>

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
TEST (Resources, VersionIsOnePointZeroWithAWindowsLineEnd)
{
    ASSERT_EQ (BinaryData::VERSIONSize, 7);
    // Exactly 7 bytes are compared, so the carriage return and line feed are part of the checked
    // text.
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

/** The glyph a TrueType font's Unicode cmap (format 4, the one the typeface carries) gives a
    character; 0 when it has none. Read from the file itself, because JUCE draws a character the
    typeface lacks with a fallback typeface and so cannot tell. */
uint32_t glyphForCharacter (const uint8_t* font, size_t size, uint32_t character)
{
    // Reads a big-endian 16-bit value and returns 0 when the two bytes would pass the end of the
    // data. A truncated or corrupt font therefore ends in "no glyph" instead of a read past the
    // buffer.
    const auto read16 = [font, size] (size_t at) -> uint32_t { return at + 2 <= size ? (uint32_t) (font[at] << 8 | font[at + 1]) : 0u; };
    const auto read32 = [&read16] (size_t at) { return read16 (at) << 16 | read16 (at + 2); };

    // The table count sits at byte 4 and the directory starts at byte 12. Each 16-byte record
    // holds the tag, a checksum, the table offset at +8 and a length. The search stops at the
    // first cmap; if none is found, cmap stays 0 and the encoding loop never runs.
    size_t cmap = 0;
    for (uint32_t table = 0; table < read16 (4) && cmap == 0; ++table)
        if (read32 (12 + 16 * table) == 0x636d6170) // 'cmap'
            cmap = read32 (12 + 16 * table + 8);

    // Encoding records start at cmap + 4, 8 bytes each: platform, encoding, then at +4 the
    // subtable offset, counted from the start of the cmap table.
    for (uint32_t encoding = 0; cmap != 0 && encoding < read16 (cmap + 2); ++encoding)
    {
        const auto record = cmap + 4 + 8 * encoding;
        const auto subtable = cmap + read32 (record + 4);
        // Only the platform 3, encoding 1 record with a format 4 subtable is read; every other
        // record is skipped.
        if (read16 (record) != 3 || read16 (record + 2) != 1 || read16 (subtable) != 4)
            continue;

        // Format 4 stores twice the segment count. The end codes start at +14 and the start codes
        // follow a 2-byte pad, then come the deltas and range offsets, each array segmentsX2 bytes
        // long. So segment is a byte offset that steps by 2.
        const auto segmentsX2 = read16 (subtable + 6);
        for (size_t segment = 0; segment < segmentsX2; segment += 2)
        {
            const auto end = read16 (subtable + 14 + segment);
            const auto start = read16 (subtable + 16 + segmentsX2 + segment);
            if (character > end || character < start)
                continue;

            const auto delta = read16 (subtable + 16 + 2 * segmentsX2 + segment);
            const auto rangeAt = subtable + 16 + 3 * segmentsX2 + segment;
            if (read16 (rangeAt) == 0)
                return (character + delta) & 0xffff;

            // A non-zero range offset is counted in bytes from the range-offset field itself, and
            // the glyph array entry lies 2 bytes per character past start. An entry of 0 means no
            // glyph; any other entry still gets the delta.
            const auto glyph = read16 (rangeAt + read16 (rangeAt) + 2 * (character - start));
            return glyph == 0 ? 0 : (glyph + delta) & 0xffff;
        }
    }
    return 0;
}

// The published face's character sets, one or two characters of each: a text from outside the
// product (a typed value, the system's names on the about panel) draws in the same face.
TEST (Resources, TypefaceHasLatinLatinExtendedCyrillicAndVietnamese)
{
    const auto* font = reinterpret_cast<const uint8_t*> (BinaryData::BellotaTextRegular_ttf);
    const auto size = (size_t) BinaryData::BellotaTextRegular_ttfSize;
    const juce::Font drawn (juce::Typeface::createSystemTypefaceFor (font, size));

    for (const uint32_t character : { 0x0041u, 0x00e9u, 0x20acu, 0x0141u, 0x0151u, 0x0416u, 0x2116u, 0x1ea1u, 0x20abu })
    {
        SCOPED_TRACE ("U+" + juce::String::toHexString ((int) character).toStdString());
        EXPECT_NE (glyphForCharacter (font, size, character), 0u);

        juce::GlyphArrangement glyphs;
        glyphs.addLineOfText (drawn, juce::String::charToString ((juce::juce_wchar) character), 0.0f, 0.0f);
        juce::Path outline;
        glyphs.createPath (outline);
        // The outline check alone could pass on a fallback face, which is why the cmap lookup
        // above must agree.
        EXPECT_FALSE (outline.isEmpty());
    }

    // Guards the lookup itself, since a helper that found a glyph for every character would pass
    // every case above.
    EXPECT_EQ (glyphForCharacter (font, size, 0x4e00), 0u) << "a character of no set has no glyph";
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

    // Every byte must be below 128, so the text reads the same however the bytes are decoded.
    for (int i = 0; i < param.size; ++i)
        ASSERT_LT ((unsigned char) param.data[i], 128u) << "byte " << i;
    // The byte at index size must be zero because juce::String reads the data as a zero-terminated
    // string.
    EXPECT_EQ (param.data[param.size], '\0');

    const auto xml = juce::XmlDocument::parse (juce::String (param.data));
    ASSERT_NE (xml, nullptr);
    const auto drawable = juce::Drawable::createFromSVG (*xml);
    ASSERT_NE (drawable, nullptr);

    // drawWithin fits what is drawn, so the drawing must reach the full declared size.
    const auto bounds = drawable->getDrawableBounds();
    EXPECT_NEAR (bounds.getX(), 0.0f, 1.0e-3f);
    EXPECT_NEAR (bounds.getY(), 0.0f, 1.0e-3f);
    // Only the ratio is compared, so a drawing at another scale still passes; the tollomar logo,
    // for one, must come out 30 / 4 = 7.5 times as wide as high.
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
