/*
 * Tests for exl::ParameterHandler and exl::ParameterValuesModel. The handler tests drive one
 * handler against a HostRecorder and check four things. Nested gestures reach the host as one
 * begin and one end. Plain values are mapped through the parameter's range and clamped, while
 * normalised values pass through unchanged. A reset sends the default without a gesture. A null
 * parameter makes every call do nothing. The model tests poll timerCallback and count ValueTree
 * property writes: each parameter is written on the first tick, and after that only when its value
 * at a tick differs from the last one written.
 */
#include "widgets/exl/ParameterHandler.h"
#include "widgets/exl/ParameterValuesModel.h"

#include "tests/widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

using widgets_test::HostRecorder;

namespace
{
struct ParameterHandlerTest : ::testing::Test
{
    widgets_test::ParameterOwner owner;
    // The range -24..24 with default 0 puts the default at normalised 0.5, the value the model
    // writes for "Gain" on its first tick.
    juce::AudioParameterFloat& gain = owner.add (std::make_unique<juce::AudioParameterFloat> (
        juce::ParameterID { "Gain", 1 }, "Gain", juce::NormalisableRange<float> (-24.0f, 24.0f), 0.0f));
    juce::AudioParameterFloat& mix = owner.add (std::make_unique<juce::AudioParameterFloat> (
        juce::ParameterID { "Mix", 1 }, "Mix", juce::NormalisableRange<float> (0.0f, 1.0f), 0.25f));
    // In the expected sequences, "b" is a gesture begin, "v" a value and "e" a gesture end, in the
    // order the host received them.
    HostRecorder host { gain };
    // Members are built in declaration order, so both parameters exist before the recorder and the
    // handler take references to gain.
    exl::ParameterHandler handler { &gain };
};
} // namespace

TEST_F (ParameterHandlerTest, NestedGesturesReachTheHostAsOne)
{
    handler.beginGesture();
    // The second begin only raises the count to 2; the host has already been told once.
    handler.beginGesture();
    handler.setNormalised (0.75f);
    // This inner end brings the count down to 1, so no end reaches the host yet, as the next check
    // shows.
    handler.endGesture();
    EXPECT_EQ (host.sequence(), "b v");
    handler.endGesture();

    EXPECT_EQ (host.sequence(), "b v e");
    EXPECT_EQ (handler.getGestureCount(), 0);
}

TEST_F (ParameterHandlerTest, AnUnbalancedEndIsNotToldAndDelaysTheNextBegin)
{
    // An end with no begin takes the count to -1 and is not reported.
    handler.endGesture();
    handler.beginGesture(); // only brings the count back to 0
    EXPECT_EQ (host.sequence(), "");

    // This begin raises the count from 0 to 1 and is reported.
    handler.beginGesture();
    handler.endGesture();
    EXPECT_EQ (host.sequence(), "b e");
}

TEST_F (ParameterHandlerTest, PlainValuesGoThroughTheRangeAndClamp)
{
    struct Case { float plain; float expectedNormalised; };
    // Worked values: 12 in -24..24 gives (12 + 24) / 48 = 0.75. 100 clamps to 24 and gives 1.0.
    // -100 clamps to -24 and gives 0.
    const Case cases[] = { { 12.0f, 0.75f }, { -24.0f, 0.0f }, { 100.0f, 1.0f }, { -100.0f, 0.0f } };

    for (const auto& c : cases)
    {
        handler.setValue (c.plain);
        EXPECT_FLOAT_EQ (host.values().back(), c.expectedNormalised) << c.plain;
        EXPECT_FLOAT_EQ (handler.getNormalised(), c.expectedNormalised);
    }

    handler.setNormalised (0.5f);
    // Normalised 0.5 maps back to -24 + 0.5 * 48 = 0.
    EXPECT_FLOAT_EQ (handler.getValue(), 0.0f);
    EXPECT_EQ (handler.getRange().start, -24.0f);
    EXPECT_EQ (handler.getRange().end, 24.0f);
}

TEST_F (ParameterHandlerTest, NormalisedValuesArePassedOnUnclamped)
{
    // The fixture's recorder listens only to gain, so mix needs its own recorder and handler.
    HostRecorder mixHost (mix);
    exl::ParameterHandler mixHandler (&mix);

    mixHandler.setNormalised (1.5f);

    // The host is told exactly what was asked; the parameter itself decides what it keeps.
    ASSERT_EQ (mixHost.values().size(), 1u);
    EXPECT_FLOAT_EQ (mixHost.values()[0], 1.5f);
}

TEST_F (ParameterHandlerTest, ResetToDefaultSetsTheDefaultWithoutAGesture)
{
    HostRecorder mixHost (mix);
    exl::ParameterHandler mixHandler (&mix);
    mixHandler.setNormalised (0.9f);
    // Clearing the recorder leaves only what resetToDefault sends.
    mixHost.clear();

    mixHandler.resetToDefault();

    // Only a value is sent, with no begin or end around it. The default 0.25 in the range 0..1 is
    // also 0.25 normalised.
    EXPECT_EQ (mixHost.sequence(), "v");
    EXPECT_FLOAT_EQ (mixHost.values()[0], 0.25f);
}

TEST (ParameterHandlerWithoutParameter, IsInert)
{
    // With no parameter, every setter does nothing. The getters return 0, a range of 0..1 with
    // interval 0, and a gesture count of 0 even after a begin.
    exl::ParameterHandler handler (nullptr);

    handler.beginGesture();
    handler.setNormalised (0.5f);
    handler.setValue (3.0f);
    handler.resetToDefault();
    handler.endGesture();

    EXPECT_EQ (handler.getValue(), 0.0f);
    EXPECT_EQ (handler.getNormalised(), 0.0f);
    EXPECT_EQ (handler.getRange().start, 0.0f);
    EXPECT_EQ (handler.getRange().end, 1.0f);
    EXPECT_EQ (handler.getRange().interval, 0.0f);
    EXPECT_EQ (handler.getGestureCount(), 0);
}

//==============================================================================
namespace
{
// Derives from the handler fixture to reuse the gain and mix parameters.
struct ParameterValuesModelTest : ParameterHandlerTest
{
    exl::ParameterValuesModel model;
    // A ValueTree is a handle to shared data, so the listener added to this copy hears the model's
    // own writes.
    juce::ValueTree tree = model.getTree();
    int writes = 0;

    // Counts property changes on the tree, one for each value the model writes.
    struct Counter : juce::ValueTree::Listener
    {
        explicit Counter (int& countToIncrement) : count (countToIncrement) {}
        void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override { ++count; }
        int& count;
    } counter { writes };

    ParameterValuesModelTest()
    {
        model.addParameter (&gain);
        model.addParameter (&mix);
        tree.addListener (&counter);
    }
};
} // namespace

TEST_F (ParameterValuesModelTest, FirstTickWritesEveryParameterThenOnlyChanges)
{
    EXPECT_EQ (tree.getType().toString(), "ParameterValuesModel");
    // Adding parameters writes nothing; properties appear only on a tick.
    EXPECT_EQ (tree.getNumProperties(), 0);

    model.timerCallback();
    EXPECT_EQ (writes, 2);
    EXPECT_DOUBLE_EQ ((double) tree["Gain"], 0.5);
    EXPECT_DOUBLE_EQ ((double) tree["Mix"], 0.25);

    model.timerCallback();
    EXPECT_EQ (writes, 2);

    // Back and forth between two ticks ends where it was: nothing to write.
    gain.setValueNotifyingHost (0.9f);
    gain.setValueNotifyingHost (0.5f);
    // Only the value a parameter holds at the tick counts, and gain holds 0.5 again, the value
    // already written.
    model.timerCallback();
    EXPECT_EQ (writes, 2);

    mix.setValueNotifyingHost (0.1f);
    model.timerCallback();
    // Only mix changed since the last tick, so one write takes the total from 2 to 3.
    EXPECT_EQ (writes, 3);
}

TEST_F (ParameterValuesModelTest, StoresTheFloatValueExactlyAsADouble)
{
    mix.setValueNotifyingHost (0.1f);
    model.timerCallback();

    EXPECT_TRUE (tree["Mix"].isDouble());
    EXPECT_EQ ((double) tree["Mix"], (double) 0.1f);
    // 0.1f widened to double is 0.10000000149011612, not 0.1. The model stores the float's own
    // value, not the nearest decimal.
    EXPECT_EQ ((double) tree["Mix"], 0.10000000149011612);
}
