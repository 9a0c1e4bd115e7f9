/*
 * Checks how the dummy processor saves its parameter registry as XML text and restores it. A
 * fixture declares five parameters of all three kinds, registers them, and wraps the state calls
 * in text helpers. Tests cover the exact saved format, appending to existing bytes, and which
 * elements and attributes a restore reads. They also cover how malformed or unusual input is
 * refused without changing anything, the per-restore report of whether a state was read, round
 * trips, and negative zero.
 */
#include "core/exl/DummyAudioProcessor.h"
#include "core/exl/ParameterCreationHandler.h"

#include "support/JucePrinters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace
{
/** Parameters of each kind the state has to carry. */
struct StatefulProcessor
{
    // GlobalMix and StaticA are floats, Solo and Bypass are bools, and Shift is a three-way choice
    // defaulting to index 1.
    StatefulProcessor()
    {
        exl::ParameterDirector director;
        director.addFloat ("GlobalMix", { 0.0f, 1.0f }, 1.0f);
        director.addFloat ("StaticA", { 0.0f, 1.0f }, 0.35f);
        director.addBool ("Solo", false);
        director.addBool ("Bypass", false);
        director.addChoice ("Shift", { "-1", "+0", "+1" }, 1);
        exl::ParameterCreationHandler (processor).createAll (director);
    }

    // Saves into an empty block and reads it back as text.
    juce::String save()
    {
        juce::MemoryBlock block;
        processor.getStateInformation (block);
        return block.toString();
    }

    void restore (const juce::String& text)
    {
        // Passes the UTF-8 bytes with their byte count, not the character count.
        processor.setStateInformation (text.toRawUTF8(), static_cast<int> (text.getNumBytesAsUTF8()));
    }

    // Returns the stored normalised value, which is not limited.
    float valueOf (const char* id) { return processor.getParameter (juce::String (id))->getValue(); }

    exl::DummyAudioProcessor processor;
};

class StateFixture : public ::testing::Test, protected StatefulProcessor
{
};
} // namespace

TEST_F (StateFixture, WritesTheRegistryAsXmlWithCrLfLineEnds)
{
    processor.getParameter (juce::String ("StaticA"))->setValue (1.0f / 3.0f);
    processor.getParameter (juce::String ("GlobalMix"))->setValue (0.00000139241f);

    // Elements are sorted by id, lines end in CR LF, and values carry six significant digits, so
    // 1/3 becomes 0.333333 and the small mix value 1.39241e-06. Shift's index 1 of three is 0.5.
    const juce::String expected = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n"
                                  "<state>\r\n"
                                  "  <param id=\"Bypass\" val=\"0\"/>\r\n"
                                  "  <param id=\"GlobalMix\" val=\"1.39241e-06\"/>\r\n"
                                  "  <param id=\"Shift\" val=\"0.5\"/>\r\n"
                                  "  <param id=\"Solo\" val=\"0\"/>\r\n"
                                  "  <param id=\"StaticA\" val=\"0.333333\"/>\r\n"
                                  "</state>\r\n";
    EXPECT_EQ (save(), expected);
}

TEST_F (StateFixture, AppendsToBytesAlreadyInTheBlock)
{
    juce::MemoryBlock block ("0123456789", 10);
    processor.getStateInformation (block);
    // The XML is written after the ten bytes already in the block.
    EXPECT_TRUE (block.toString().startsWith ("0123456789<?xml"));
}

TEST_F (StateFixture, RestoresByParamTagWhateverTheRoot)
{
    restore ("<other><param id=\"Solo\" val=\"1\"/><Param id=\"Bypass\" val=\"1\"/>"
             "<group><param id=\"StaticA\" val=\"1\"/></group></other>");
    EXPECT_FLOAT_EQ (valueOf ("Solo"), 1.0f);
    EXPECT_FLOAT_EQ (valueOf ("Bypass"), 0.0f); // tags are case-sensitive
    EXPECT_FLOAT_EQ (valueOf ("StaticA"), 0.35f); // nested elements are not looked at
}

struct RestoreCase
{
    const char* element;
    const char* id;
    float expected;
};

class StateRestoreElement : public StateFixture, public ::testing::WithParamInterface<RestoreCase>
{
};

TEST_P (StateRestoreElement, AppliesOneElement)
{
    // Solo starts at 0.5, so any element that is not applied leaves 0.5 visible.
    processor.getParameter (juce::String ("Solo"))->setValue (0.5f);
    restore (juce::String ("<state>") + GetParam().element + "</state>");
    EXPECT_FLOAT_EQ (valueOf (GetParam().id), GetParam().expected);
}

// A uid attribute wins over id, so the first two cases set Solo and leave Bypass alone. A missing
// or unreadable val gives 0, while 1.7 and −3.5 are stored unlimited. A wrongly cased or unknown
// id changes nothing. nan, inf and −1e300, which no float can hold, are refused.
INSTANTIATE_TEST_SUITE_P (Cases,
                          StateRestoreElement,
                          ::testing::Values (RestoreCase { R"(<param uid="Solo" id="Bypass" val="1"/>)", "Solo", 1.0f },
                                             RestoreCase { R"(<param uid="Solo" id="Bypass" val="1"/>)", "Bypass", 0.0f },
                                             RestoreCase { R"(<param uid="Solo" val="1"/>)", "Solo", 1.0f },
                                             RestoreCase { R"(<param id="Solo"/>)", "Solo", 0.0f },
                                             RestoreCase { R"(<param id="Solo" val="abc"/>)", "Solo", 0.0f },
                                             RestoreCase { R"(<param id="GlobalMix" val="1.7"/>)", "GlobalMix", 1.7f },
                                             RestoreCase { R"(<param id="solo" val="1"/>)", "Solo", 0.5f },
                                             RestoreCase { R"(<param id="Solo" val="nan"/>)", "Solo", 0.5f },
                                             RestoreCase { R"(<param id="Solo" val="inf"/>)", "Solo", 0.5f },
                                             RestoreCase { R"(<param id="Solo" val="-1e300"/>)", "Solo", 0.5f },
                                             RestoreCase { R"(<param id="Solo" val="-3.5"/>)", "Solo", -3.5f },
                                             RestoreCase { R"(<param id="Unknown" val="1"/>)", "Solo", 0.5f },
                                             // Comments, CDATA and processing instructions between the elements.
                                             RestoreCase { R"(<!-- <?pi?> a note --><param id="Solo" val="1"/>)", "Solo", 1.0f },
                                             RestoreCase { R"(<![CDATA[<?pi?> text]]><param id="Solo" val="1"/>)", "Solo", 1.0f },
                                             RestoreCase { R"(<?pi data?><param id="Solo" val="1"/>)", "Solo", 1.0f },
                                             RestoreCase { R"(<?pi?> <!-- --> <?pi?><param id="Solo" val="1"/>)", "Solo", 1.0f },
                                             RestoreCase { R"(<param id="Solo" val="1"/>text<?pi?>)", "Solo", 1.0f },
                                             RestoreCase { R"(<param id="Solo" val="1"/><?pi?>text)", "Solo", 1.0f },
                                             // Not well-formed: the whole state is refused.
                                             RestoreCase { R"(<param id="Solo" <?pi?> val="1"/>)", "Solo", 0.5f },
                                             RestoreCase { R"(<param id="Solo" note="<?pi?>x" val="1"/>)", "Solo", 0.5f },
                                             RestoreCase { R"(<param id="Solo" val="1"/><param id="Bypass" val="1">)", "Solo", 0.5f }));

TEST_F (StateFixture, DataThatDoesNotParseChangesNothing)
{
    processor.getParameter (juce::String ("Solo"))->setValue (1.0f);
    const auto before = save();

    // Empty text, non-XML text, an unclosed element and bytes that are not UTF-8 are all refused.
    for (const auto* text : { "", "not xml at all", "<state><param id=\"Solo\" val=\"0\"", "\xff\xfe\x00garbage" })
        restore (text);

    // A null pointer, a zero size and a negative size are refused as well.
    processor.setStateInformation (nullptr, 100);
    processor.setStateInformation ("x", 0);
    processor.setStateInformation ("<state/>", -5);

    // The saved text is identical, so Solo's 1 survived every attempt.
    EXPECT_EQ (save(), before);
}

// A wrapper asks after each restore whether it read anything, so every restore answers for
// itself: a good one before a refused one must not make the refused one look read.
TEST_F (StateFixture, ReportsWhetherTheLastRestoreReadAState)
{
    struct ReportCase
    {
        const char* name;
        std::string bytes;
        bool read;
    };

    // The "saved" case is the fixture's own current state. Elements that name no parameter, and an
    // empty root, still count as read. A document type, bytes that are not UTF-8 and an overlong
    // NUL encoding count as refused.
    const std::vector<ReportCase> cases {
        { "saved", save().toStdString(), true },
        { "elementsOfNoParameter", "<state><other id=\"Solo\" val=\"1\"/><param id=\"Nope\" val=\"1\"/></state>", true },
        { "emptyRoot", "<state/>", true },
        { "notXml", "not xml at all", false },
        { "truncated", "<state><param id=\"Solo\" val=\"0\"", false },
        { "notUtf8", "<state>\xff\xfe</state>", false },
        { "instructionFollowedByText", "<state><param id=\"Solo\" val=\"0\"/><?pi?>x</state>", true },
        { "documentType", "<!DOCTYPE state><state><param id=\"Solo\" val=\"0\"/></state>", false },
        { "overlongNul", "<state><param id=\"Solo\" val=\"0\"/><?pi?>\xC0\x80</state>", false },
    };

    // A fresh processor reports no applied restore.
    EXPECT_FALSE (processor.didLastStateRestoreApply()) << "nothing restored yet";

    // Every refused case runs right after every read case, so a refused restore must report false
    // even when the one before it succeeded.
    for (const auto& refused : cases)
    {
        if (refused.read)
            continue;

        for (const auto& read : cases)
        {
            if (! read.read)
                continue;

            processor.setStateInformation (read.bytes.data(), static_cast<int> (read.bytes.size()));
            EXPECT_TRUE (processor.didLastStateRestoreApply()) << read.name;
            processor.setStateInformation (refused.bytes.data(), static_cast<int> (refused.bytes.size()));
            EXPECT_FALSE (processor.didLastStateRestoreApply()) << refused.name << " after " << read.name;
        }
    }

    // A null pointer or a bad size right after a good restore must also report false.
    for (const auto& [data, size] : { std::pair<const char*, int> { nullptr, 100 }, { "<state/>", 0 }, { "<state/>", -5 } })
    {
        restore ("<state/>");
        processor.setStateInformation (data, size);
        EXPECT_FALSE (processor.didLastStateRestoreApply()) << size;
    }
}

// Texts on which JUCE's own parser would loop for ever: an instruction inside an element followed by
// text. The first is not well-formed (an XML declaration inside the root), the second names nothing.
TEST_F (StateFixture, ProcessingInstructionInsideTheDocumentReturnsAndChangesNothing)
{
    processor.getParameter (juce::String ("Solo"))->setValue (1.0f);
    const auto before = save();

    restore ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<state>\r\n  <param id=\"Solo\" val=\"0\"/>\r\n"
             " <?xml version=\"1.0\"?>\n text<param id=\"Bypass\" val=\"1\"/>\r\n</state>\r\n");
    restore ("<state><?pi?>x</state>");

    // Neither text changed a value: the save matches the one taken before.
    EXPECT_EQ (save(), before);
}

TEST_F (StateFixture, SaveAndRestoreRoundTripsEveryValue)
{
    // 0.123456789 saves as 0.123457 at six significant digits, which is what the other processor
    // reads back.
    processor.getParameter (juce::String ("StaticA"))->setValue (0.123456789f);
    processor.getParameter (juce::String ("Shift"))->setValue (1.0f);
    processor.getParameter (juce::String ("Bypass"))->setValue (1.0f);
    const auto saved = save();

    StatefulProcessor other;
    other.restore (saved);
    // Saving the restored copy gives the same text.
    EXPECT_EQ (other.save(), saved);
    EXPECT_NEAR (other.valueOf ("StaticA"), 0.123457f, 1e-6f);
}

TEST_F (StateFixture, NegativeZeroFromAHostIsSavedAsZero)
{
    processor.getParameter (juce::String ("StaticA"))->setValue (-0.0f);
    // The stored value loses the sign of negative zero, so it saves as "0" rather than "-0".
    EXPECT_FALSE (std::signbit (valueOf ("StaticA")));

    const auto saved = save();
    EXPECT_TRUE (saved.contains ("<param id=\"StaticA\" val=\"0\"/>")) << saved;

    StatefulProcessor other;
    other.restore (saved);
    EXPECT_EQ (other.save(), saved);
}
