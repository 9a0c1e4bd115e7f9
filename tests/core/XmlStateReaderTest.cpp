// The saved-state reader on the texts a damaged or crafted project can hold: what it reads out of
// a well-formed state, and what it refuses (malformed text, encodings that hide a NUL, document
// types, nesting and size past its bounds), in the C locale and in a UTF-8 one alike.

#include "core/exl/XmlStateReader.h"

#include <gtest/gtest.h>

#include <clocale>
#include <ostream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace
{
using Params = std::vector<std::pair<std::string, std::string>>;

// Reads the bytes with a fresh reader and returns the params in the order forEachParam visits
// them, or nothing when read refuses the text. An empty optional and an empty Params are distinct
// results, so "<other/>" (read, no params) is told apart from a refusal.
std::optional<Params> readParams (const std::string& bytes)
{
    exl::XmlStateReader reader;

    if (! reader.read (bytes.data(), bytes.size()))
    {
        Params left;
        reader.forEachParam ([&] (const char* id, const char* value) { left.emplace_back (id, value); });
        // Non-fatal, so a refused text that still reports params fails here while the caller still
        // gets nothing to compare.
        EXPECT_TRUE (left.empty()) << "a refused text keeps no params";
        return std::nullopt;
    }

    Params params;
    reader.forEachParam ([&] (const char* id, const char* value) { params.emplace_back (id, value); });
    return params;
}

// Joins count copies of piece, so a count of 0 gives an empty string. The reserve avoids regrowth
// while building the megabyte texts used by the bound cases.
std::string repeat (const std::string& piece, size_t count)
{
    std::string result;
    result.reserve (piece.size() * count);

    for (size_t i = 0; i < count; ++i)
        result += piece;

    return result;
}

// The depth counts the root. For example, depth 3 gives the state root with two nested a elements
// below it, which is three element levels in all.
std::string nestedInState (size_t depth)
{
    // The root is the first level: depth - 1 levels below it.
    return "<state><param id=\"Solo\" val=\"1\"/>" + repeat ("<a>", depth - 1) + repeat ("</a>", depth - 1) + "</state>";
}

// One text with its name and expected outcome. The name becomes part of the gtest test name, so it
// must stay a plain identifier.
struct ReadCase
{
    const char* name;
    // Held as std::string so texts built with an explicit length keep their embedded zero bytes.
    std::string bytes;
    std::optional<Params> expected; // nothing: refused
};

// Expected result for every case whose only reported param is Solo with value 1.
const Params soloOn { { "Solo", "1" } };

// Builds a fresh list on each call, so the caller may move the cases out of it.
std::vector<ReadCase> readCases()
{
    // A saved state with CRLF line ends and blank lines. The whitespace between elements is text
    // that yields no params.
    const std::string saved = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<state>\r\n"
                              "  <param id=\"Bypass\" val=\"0\"/>\r\n  <param id=\"StaticA\" val=\"0.35\"/>\r\n</state>\r\n";
    const Params savedParams { { "Bypass", "0" }, { "StaticA", "0.35" } };

    return {
        // What a state holds.
        { "SavedState", saved, savedParams },
        { "SavedStateWithLfLineEnds", "<?xml version=\"1.0\"?>\n<state>\n <param id=\"Bypass\" val=\"0\"/>\n <param id=\"StaticA\" val=\"0.35\"/>\n</state>\n", savedParams },
        { "ByteOrderMark", "\xEF\xBB\xBF" + saved, savedParams },
        { "AnyRootTagEmptyRoot", "<other/>", Params {} },
        { "UidInPlaceOfId", R"(<s><param uid="Solo" id="Bypass" val="1"/><param id="Bypass" uid="Solo" val="2"/></s>)",
          Params { { "Solo", "1" }, { "Solo", "2" } } },
        { "MissingAttributesAreEmpty", R"(<s><param id="Solo"/><param val="1"/><param/></s>)",
          Params { { "Solo", "" }, { "", "1" }, { "", "" } } },
        { "AttributesInAnyOrderAndQuotes", "<s><param val='0.5' note=\"x\" id = 'Solo' /></s>", Params { { "Solo", "0.5" } } },
        { "OnlyParamChildrenOfTheRoot", R"(<s><Param id="A" val="1"/><PARAM id="B" val="1"/><group><param id="C" val="1"/></group>)"
                                        R"(<param id="D" val="1"><param id="E" val="1"/></param></s>)",
          Params { { "D", "1" } } },
        { "ReferencesAreDecoded", R"(<s><param id="S&#111;l&#x6F;" val="&#49;&#x2E;5&amp;&lt;&gt;&quot;&apos;"/></s>)",
          Params { { "Solo", "1.5&<>\"'" } } },
        // Attribute values are normalised: a literal tab or line end is a space, a reference is kept.
        { "AttributeWhitespaceNormalised", "<s><param id=\"Solo\" val=\"\t1\r\n\"/><param id=\"A&#9;\" val=\"&#13;&#10;2\"/></s>",
          Params { { "Solo", " 1 " }, { "A\t", "\r\n2" } } },
        { "CommentsInstructionsCdataAndText",
          "<?xml version=\"1.0\"?><!-- a --><?pi x?>\n<s>text<!-- <param id=\"X\" val=\"1\"/> --><?pi?>more<![CDATA[<param id=\"Y\" val=\"1\"/>]]>"
          "<param id=\"Solo\" val=\"1\"/>&amp;</s><!-- after --><?pi?>\n",
          soloOn },
        { "NonAsciiNamesAndText", "<\xC3\xA9tat>\xE4\xB8\xAD<\xC3\xA9l\xC3\xA9ment \xC3\xA9=\"\xF0\x9F\x8E\xB5\"/><param id=\"Solo\" val=\"1\"/></\xC3\xA9tat>", soloOn },
        { "DeclaredEncodingIgnoredTextIsUtf8", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><s><param id=\"\xC3\xA9\" val=\"1\"/></s>",
          Params { { "\xC3\xA9", "1" } } },
        { "UnknownDeclaredEncodingIgnored", "<?xml version=\"1.0\" encoding=\"x-unknown\"?><s><param id=\"Solo\" val=\"1\"/></s>", soloOn },
        { "ZeroByteEndsTheText", std::string ("<s><param id=\"Solo\" val=\"1\"/></s>\0<param", 40), soloOn },

        // Texts on which JUCE's own parser never returns: well-formed, so read.
        { "InstructionThenText", R"(<s><param id="Solo" val="1"/><?pi?>x</s>)", soloOn },
        { "InstructionInsideAParamThenText", R"(<s><param id="Solo" val="1"><?pi?>x</param></s>)", soloOn },
        { "InstructionCommentInstructionThenText", "<s>\r\n <param id=\"Solo\" val=\"1\"/>\r\n <?pi?> <!-- c --> <?q?>\n text</s>", soloOn },

        // Malformed.
        { "Empty", "", std::nullopt },
        { "NotXml", "not xml at all", std::nullopt },
        { "Truncated", R"(<s><param id="Solo" val="1"/>)", std::nullopt },
        { "TruncatedInsideAValue", R"(<s><param id="Solo" val="1)", std::nullopt },
        { "MismatchedCloseTag", R"(<s><param id="Solo" val="1"></s></param>)", std::nullopt },
        { "TextAfterTheRoot", R"(<s><param id="Solo" val="1"/></s>x)", std::nullopt },
        { "SecondRoot", R"(<s><param id="Solo" val="1"/></s><s/>)", std::nullopt },
        { "AttributeTwice", R"(<s><param id="Solo" id="Bypass" val="1"/></s>)", std::nullopt },
        { "UnquotedAttribute", R"(<s><param id=Solo val="1"/></s>)", std::nullopt },
        { "InstructionInsideATag", R"(<s><param id="Solo" <?pi?> val="1"/></s>)", std::nullopt },
        { "LessThanInAValue", R"(<s><param id="Solo" note="<?pi?>x" val="1"/></s>)", std::nullopt },
        { "UndeclaredEntity", R"(<s><param id="Solo" val="&e;"/></s>)", std::nullopt },
        { "EntityNameIsCaseSensitive", R"(<s><param id="Solo" val="&AMP;"/></s>)", std::nullopt },
        { "AmpersandAlone", R"(<s><param id="Solo" val="1"/>&</s>)", std::nullopt },
        { "UnknownEntityAroundMarkup", R"(<s><param id="Solo" val="1"/>&<a><?pi?>x</a>;</s>)", std::nullopt },
        { "HexReferenceIntoTheEnd", R"(<s><param id="Solo" val="1"/>&#x4)", std::nullopt },
        { "HexReferenceUnended", R"(<s><param id="Solo" val="&#x4g;"/></s>)", std::nullopt },
        { "ReferenceToNul", R"(<s><param id="Solo" val="&#0;"/></s>)", std::nullopt },
        { "ReferenceToASurrogate", R"(<s><param id="Solo" val="&#xD800;"/></s>)", std::nullopt },
        { "ReferencePastUnicode", R"(<s><param id="Solo" val="&#x110000;"/></s>)", std::nullopt },
        { "ControlCharacter", "<s><param id=\"Solo\" val=\"1\x01\"/></s>", std::nullopt },
        { "XmlDeclarationNotFirst", " <?xml version=\"1.0\"?><s><param id=\"Solo\" val=\"1\"/></s>", std::nullopt },
        { "XmlDeclarationInsideTheRoot", "<s><param id=\"Solo\" val=\"1\"/><?xml version=\"1.0\"?></s>", std::nullopt },
        { "UnterminatedComment", R"(<s><param id="Solo" val="1"/><!-- </s>)", std::nullopt },
        { "UnterminatedCdata", R"(<s><param id="Solo" val="1"/><![CDATA[ </s>)", std::nullopt },

        // Encodings that hide a character, above all a NUL.
        { "InvalidUtf8", "<s><param id=\"Solo\" val=\"1\"/>\xFF\xFE</s>", std::nullopt },
        { "OverlongNulAfterAnInstruction", "<a><?" "?>\xC0\x80", std::nullopt },
        { "OverlongNulInText", "<s><param id=\"Solo\" val=\"1\"/><?p?>\xC0\x80</s>", std::nullopt },
        { "ThreeByteOverlongNulInAValue", "<s><param id=\"Solo\" val=\"1\xE0\x80\x80\"/></s>", std::nullopt },
        { "FourByteOverlongNulInAComment", "<s><param id=\"Solo\" val=\"1\"/><!--\xF0\x80\x80\x80--></s>", std::nullopt },
        { "OverlongNulInAnUnterminatedCommentInATag",
          "<r <!--" + repeat ("a=\"<!--", 20) + "\xC0\x80-->/>", std::nullopt },
        { "OverlongLessThan", "<s><param id=\"Solo\" val=\"1\"/>\xC0\xBC/s></s>", std::nullopt },
        { "EncodedSurrogate", "<s><param id=\"Solo\" val=\"\xED\xA0\x80\"/></s>", std::nullopt },
        { "CodePointPastUnicode", "<s><param id=\"Solo\" val=\"\xF4\x90\x80\x80\"/></s>", std::nullopt },
        { "Utf16ByteOrderMark", std::string ("\xFF\xFE<\0s\0/\0>\0", 10), std::nullopt },

        // Document types: never in a state, whatever they declare.
        { "DocumentType", "<!DOCTYPE s><s><param id=\"Solo\" val=\"1\"/></s>", std::nullopt },
        { "DocumentTypeDeclaringNothing", "<!DOCTYPE s [<!ELEMENT s ANY>]><s><param id=\"Solo\" val=\"1\"/></s>", std::nullopt },
        { "SelfReferringEntity", "<!DOCTYPE s [<!ENTITY e \"a&e;\">]><s><param id=\"Solo\" val=\"1\"/>&e;</s>", std::nullopt },
        { "EntityKeywordWithDotlessI", "<!DOCTYPE r[<!ENT\xC4\xB1TY a &_a;>]><r>&a;", std::nullopt },
        { "EntityExpansions", "<!DOCTYPE s [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">]>"
                              "<s><param id=\"Solo\" val=\"&b;\"/></s>", std::nullopt },
        { "ExternalEntity", "<!DOCTYPE s [<!ENTITY e SYSTEM \"/etc/passwd\">]><s><param id=\"Solo\" val=\"1\"/>&e;</s>", std::nullopt },

        // Bounds.
        { "NestedToTheLimit", nestedInState (exl::XmlStateReader::maxNestingDepth), soloOn },
        { "NestedOneTooDeep", nestedInState (exl::XmlStateReader::maxNestingDepth + 1), std::nullopt },
    };
}

// One locale name as passed to setlocale, together with the case to run under it.
struct LocaleAndCase
{
    const char* locale;
    ReadCase read;
};

// Every case under "C" first, then every case again under "C.UTF-8", so the suite runs twice as
// many tests as readCases returns. Each locale calls readCases anew, so moving out of the
// temporary list leaves no case shared between the two.
std::vector<LocaleAndCase> localeAndCases()
{
    std::vector<LocaleAndCase> cases;

    for (const auto* locale : { "C", "C.UTF-8" })
        for (auto& read : readCases())
            cases.push_back ({ locale, std::move (read) });

    return cases;
}

// gtest finds this through argument-dependent lookup and uses it to print a failing parameter as
// its name and locale, not as raw bytes.
void PrintTo (const LocaleAndCase& localeAndCase, std::ostream* stream)
{
    *stream << localeAndCase.read.name << " in the " << localeAndCase.locale << " locale";
}

/** Runs each case in the process's C locale and again in a UTF-8 one (as desktop hosts run),
    where case folding and character classes differ. */
class XmlStateReading : public ::testing::TestWithParam<LocaleAndCase>
{
protected:
    // Keeps a copy of the current locale name, because the pointer setlocale returns may be
    // overwritten by the next setlocale call. If the requested locale is not installed, the fatal
    // assertion fails the test and its body does not run.
    void SetUp() override
    {
        previousLocale = std::setlocale (LC_ALL, nullptr);
        ASSERT_NE (std::setlocale (LC_ALL, GetParam().locale), nullptr) << GetParam().locale;
    }

    // Restores the saved locale so that later tests in the process see the locale they started
    // with.
    void TearDown() override { std::setlocale (LC_ALL, previousLocale.c_str()); }

private:
    std::string previousLocale;
};
} // namespace

TEST_P (XmlStateReading, ReadsTheParamsOfAWellFormedStateAndRefusesTheRest)
{
    // The comparison covers refusal against acceptance as well as the order and values of the
    // params.
    EXPECT_EQ (readParams (GetParam().read.bytes), GetParam().read.expected);
}

INSTANTIATE_TEST_SUITE_P (Texts, XmlStateReading, ::testing::ValuesIn (localeAndCases()), [] (const auto& info) {
    // The locale suffix keeps the two runs of each case apart, since gtest needs every
    // instantiated name to be unique.
    return std::string (info.param.read.name) + (std::string (info.param.locale) == "C" ? "_CLocale" : "_Utf8Locale");
});

// Texts of megabytes, made once for this test alone.
TEST (XmlStateReader, BoundsOnSizeAndNesting)
{
    // A 29-byte opening plus the 4-byte close tag is 33 bytes, so LongestText is exactly
    // maxTextBytes long and TextOneByteTooLong is one byte more. With a zero byte, only the bytes
    // before it count: maxTextBytes + 4 bytes before the NUL is too long, while "<s/>" before it
    // is read as a root with no params whatever follows.
    const std::vector<ReadCase> cases {
        { "NestedFarTooDeep", nestedInState (300000), std::nullopt },
        { "LongestText", "<s><param id=\"Solo\" val=\"1\"/>" + std::string (exl::XmlStateReader::maxTextBytes - 33, ' ') + "</s>", soloOn },
        { "TextOneByteTooLong", "<s><param id=\"Solo\" val=\"1\"/>" + std::string (exl::XmlStateReader::maxTextBytes - 32, ' ') + "</s>", std::nullopt },
        { "TooLongBeforeAZeroByte", "<s/>" + std::string (exl::XmlStateReader::maxTextBytes, ' ') + std::string (1, '\0'), std::nullopt },
        { "ShortBeforeAZeroByteOfALongBlock", "<s/>" + std::string (1, '\0') + std::string (exl::XmlStateReader::maxTextBytes, ' '), Params {} },
    };

    // Streams the case name with each failure, because this loop has no per-case test names.
    for (const auto& boundCase : cases)
        EXPECT_EQ (readParams (boundCase.bytes), boundCase.expected) << boundCase.name;
}

// The same reader is used for all three texts. The last read must report only its own param,
// neither Solo from the first read nor the Bypass value 1 from the refused one.
TEST (XmlStateReader, EachReadStartsAfresh)
{
    exl::XmlStateReader reader;
    const std::string first = R"(<s><param id="Solo" val="1"/></s>)";
    const std::string refused = R"(<s><param id="Bypass" val="1"/>)";
    const std::string second = R"(<s><param id="Bypass" val="0"/></s>)";

    ASSERT_TRUE (reader.read (first.data(), first.size()));
    EXPECT_FALSE (reader.read (refused.data(), refused.size()));
    ASSERT_TRUE (reader.read (second.data(), second.size()));

    Params params;
    reader.forEachParam ([&] (const char* id, const char* value) { params.emplace_back (id, value); });
    EXPECT_EQ (params, (Params { { "Bypass", "0" } }));
    // A null pointer with a non-zero size is refused rather than read.
    EXPECT_FALSE (reader.read (nullptr, 10));
}
