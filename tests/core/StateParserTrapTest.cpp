// Texts on which JUCE 7.0.5's XML parser never returns, recurses until the stack runs out or reads
// past the end:
// restoring one must come back at once and change nothing, while the texts around those traps
// still restore.

#include "core/exl/DummyAudioProcessor.h"
#include "core/exl/ParameterCreationHandler.h"
#include "core/exl/XmlParseGuard.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <thread>

namespace
{
// One trap text for the parameterised test; name becomes the suffix of the generated test's name
// through the lambda given at instantiation, and text holds UTF-8 bytes.
struct TrapCase
{
    const char* name;
    const char* text;
};

/** A processor with one parameter that every trap text tries to switch off. */
struct SoloProcessor
{
    // Registers a single bool parameter, "Solo", defaulting to true, so its normalized value
    // starts at 1. Every text below sets Solo with val="0", so the value read back after a restore
    // shows whether anything was applied.
    SoloProcessor()
    {
        exl::ParameterDirector director;
        director.addBool ("Solo", true);
        exl::ParameterCreationHandler (processor).createAll (director);
    }

    exl::DummyAudioProcessor processor;
};

/** Restores on a worker so that a parser that never returns fails the test instead of hanging
    it; the worker shares the processor, so a stuck one is simply left behind. */
bool restoreReturns (const juce::String& text, std::shared_ptr<SoloProcessor> target)
{
    // The promise sits behind a shared_ptr that the lambda copies, so it outlives this function
    // when the wait times out and the detached thread later calls set_value.
    auto finished = std::make_shared<std::promise<void>>();
    auto done = finished->get_future();
    // text and target are captured by value, so a thread still stuck in the parser after the test
    // has moved on uses only its own copies and keeps the processor alive.
    std::thread ([text, target, finished] {
        target->processor.setStateInformation (text.toRawUTF8(), (int) text.getNumBytesAsUTF8());
        finished->set_value();
    }).detach();

    // Ready within ten seconds means setStateInformation returned; otherwise false is returned and
    // the detached thread keeps running with whatever it holds.
    return done.wait_for (std::chrono::seconds (10)) == std::future_status::ready;
}

class StateParserTrap : public ::testing::TestWithParam<TrapCase>
{
};

// Every trap must be rejected by the guard, the restore must come back within the limit, and Solo
// must keep its default of 1.
TEST_P (StateParserTrap, RestoreReturnsAndChangesNothing)
{
    const juce::String text (juce::CharPointer_UTF8 (GetParam().text));
    EXPECT_FALSE (exl::XmlParseGuard::isSafeToParse (text));

    auto target = std::make_shared<SoloProcessor>();
    ASSERT_TRUE (restoreReturns (text, target)) << "the parser never returned";
    // getValue is the normalized value, so 1.0 is the default true; 0 here would mean the param
    // before the trap was applied.
    EXPECT_EQ (target->processor.getParameter (juce::String ("Solo"))->getValue(), 1.0f);
}

// Each test is named after its case, e.g.
// Texts/StateParserTrap.RestoreReturnsAndChangesNothing/InstructionThenText.
INSTANTIATE_TEST_SUITE_P (
    Texts,
    StateParserTrap,
    ::testing::Values (
        TrapCase { "InstructionThenText", "<state><param id=\"Solo\" val=\"0\"/><?pi?>x</state>" },
        TrapCase { "InstructionInsideAParam", "<state><param id=\"Solo\" val=\"0\"><?pi?>x</param></state>" },
        TrapCase { "InstructionCommentInstructionThenText",
                   "<?xml version=\"1.0\"?>\r\n<state>\r\n  <param id=\"Solo\" val=\"0\"/>\r\n <?pi?> <!-- c --> <?q?>\n text</state>" },
        TrapCase { "TextCommentInstructionThenEntity", "<state><param id=\"Solo\" val=\"0\"/>a<!--c--><?pi?>&amp;</state>" },
        TrapCase { "InstructionThenTextUnclosed", "<state><param id=\"Solo\" val=\"0\"/><?pi?>x" },
        TrapCase { "UnknownEntityHoldingTheTrap", "<state><param id=\"Solo\" val=\"0\"/>&<a><?pi?>x</a>;</state>" },
        TrapCase { "DeclaredEntityHoldingTheTrap",
                   "<!DOCTYPE state [<!ENTITY e \"<a><?p?>x</a>\">]><state><param id=\"Solo\" val=\"0\"/>&e;</state>" },
        TrapCase { "HexReferenceRunningIntoTheEnd", "<state><param id=\"Solo\" val=\"0\"/>&#x4" },
        TrapCase { "HexReferenceRunningIntoTheEndOfAValue", "<state><param id=\"Solo\" val=\"0\"/><param id=\"x\" val=\"&#x" },
        TrapCase { "SelfReferringEntity", "<!DOCTYPE state [<!ENTITY e \"a&e;\">]><state><param id=\"Solo\" val=\"0\"/>&e;</state>" }),
    [] (const auto& info) { return std::string (info.param.name); });

struct SafeCase
{
    const char* name;
    const char* text;
};

class StateParserNoTrap : public ::testing::TestWithParam<SafeCase>
{
};

// The mirror of the trap test: the guard must accept, the restore must return, and the param's
// val="0" must reach Solo.
TEST_P (StateParserNoTrap, RestoresWhatTheParserReads)
{
    const juce::String text (juce::CharPointer_UTF8 (GetParam().text));
    EXPECT_TRUE (exl::XmlParseGuard::isSafeToParse (text));

    auto target = std::make_shared<SoloProcessor>();
    ASSERT_TRUE (restoreReturns (text, target));
    // 0 shows the param was read through the instructions, comments, entities or non-ASCII text
    // around it.
    EXPECT_EQ (target->processor.getParameter (juce::String ("Solo"))->getValue(), 0.0f);
}

// Each text sits next to a trap without being one: an instruction followed by an element or only
// whitespace, text before the instruction, a marker inside a comment or an escaped entity.
INSTANTIATE_TEST_SUITE_P (
    Texts,
    StateParserNoTrap,
    ::testing::Values (
        SafeCase { "InstructionsBeforeAndAfterTheRoot", "<?xml version=\"1.0\"?><?pi?>\n<state><param id=\"Solo\" val=\"0\"/></state><?pi?>x" },
        SafeCase { "InstructionThenElement", "<state><?pi?>\n<param id=\"Solo\" val=\"0\"/></state>" },
        SafeCase { "InstructionThenWhitespaceOnly", "<state><param id=\"Solo\" val=\"0\"/><?pi?> \r\n</state>" },
        SafeCase { "InstructionThenCloseTagInAParam", "<state><param id=\"Solo\" val=\"0\">x<?pi?></param></state>" },
        SafeCase { "UnfinishedInstructionInAComment", "<state><!-- <? --><param id=\"Solo\" val=\"0\"/></state>" },
        SafeCase { "KnownEntityThatLooksLikeMarkup", "<state>&lt;?pi?>x<param id=\"Solo\" val=\"0\"/></state>" },
        SafeCase { "UnknownEntityWithoutTheTrap", "<state>&<a/>;x<param id=\"Solo\" val=\"0\"/></state>" },
        SafeCase { "DocumentTypeWithoutEntities", "<!DOCTYPE state [<!ELEMENT state ANY>]><state><param id=\"Solo\" val=\"0\"/></state>" },
        SafeCase { "CharacterReferencesEndedOrCutShort", "<state>&#x41;&#x4g;&#65;<param id=\"Solo\" val=\"0\"/></state>" },
        SafeCase { "NonAsciiText", "<state>\xc3\xa9t\xc3\xa9<param id=\"Solo\" val=\"0\"/></state>" }),
    [] (const auto& info) { return std::string (info.param.name); });
} // namespace
