/*
 * Checks how exl::ValueTreeCallbacks passes a tree's property values to callbacks registered per
 * identifier. The tests cover delivery at registration, the order and value each callback sees
 * when a change happens inside another callback, and changes of the same identifier on a child.
 * They also show that unchanged values and destroyed owners deliver nothing. A last test pins the
 * identifiers' text and the accent colour's ARGB value.
 */
#include "widgets/exl/UiIdentifiers.h"
#include "widgets/exl/ValueTreeCallbacks.h"

#include <gtest/gtest.h>

namespace
{
const juce::Identifier gain { "Gain" };

struct ValueTreeCallbacksTest : ::testing::Test
{
    juce::ValueTree tree { "Root" };
    // Every delivered value in arrival order; each recorder() appends here, so several callbacks
    // share one log.
    std::vector<juce::var> seen;

    std::function<void (juce::var)> recorder()
    {
        return [this] (juce::var v) { seen.push_back (v); };
    }
};
} // namespace

TEST_F (ValueTreeCallbacksTest, CallNowDeliversTheCurrentValueOrVoid)
{
    tree.setProperty (gain, 0.5, nullptr);
    exl::ValueTreeCallbacks callbacks (tree);

    callbacks.addCallback (gain, recorder(), true);
    // "Absent" was never set, so the immediate call hands over a void var; "Quiet" passes false
    // and is not called, which is why only two values arrive.
    callbacks.addCallback ("Absent", recorder(), true);
    callbacks.addCallback ("Quiet", recorder(), false);

    ASSERT_EQ (seen.size(), 2u);
    EXPECT_DOUBLE_EQ ((double) seen[0], 0.5);
    EXPECT_TRUE (seen[1].isVoid());
}

TEST_F (ValueTreeCallbacksTest, EveryCallbackOfOneChangeSeesTheSameValueInOrder)
{
    exl::ValueTreeCallbacks callbacks (tree);
    std::vector<int> order;

    // The first callback changes the tree again; the second must still see the first value.
    callbacks.addCallback (gain, [&] (juce::var v) {
        order.push_back (1);
        seen.push_back (v);
        // Without this guard the nested change would recurse. Trace: callback 1 gets 0.25 and sets
        // 2.0; 2.0 then reaches callback 1, which sets nothing, and callback 2; only afterwards
        // does callback 2 get 0.25.
        if ((double) v < 1.0)
            tree.setProperty (gain, 2.0, nullptr);
    }, false);
    callbacks.addCallback (gain, [&] (juce::var v) { order.push_back (2); seen.push_back (v); }, false);

    tree.setProperty (gain, 0.25, nullptr);

    // The nested change dispatches completely inside the first callback.
    ASSERT_EQ (order, (std::vector<int> { 1, 1, 2, 2 }));
    EXPECT_DOUBLE_EQ ((double) seen[0], 0.25);
    EXPECT_DOUBLE_EQ ((double) seen[1], 2.0);
    EXPECT_DOUBLE_EQ ((double) seen[2], 2.0);
    EXPECT_DOUBLE_EQ ((double) seen[3], 0.25);
}

TEST_F (ValueTreeCallbacksTest, AChildChangeDeliversTheListenedNodesOwnValue)
{
    juce::ValueTree child ("Child");
    tree.appendChild (child, nullptr);
    exl::ValueTreeCallbacks callbacks (tree);
    callbacks.addCallback (gain, recorder(), false);

    // The root has no Gain yet, so this child change delivers void; once the root holds 1.0, the
    // next child change delivers 1.0, not the child's 4.0.
    child.setProperty (gain, 3.0, nullptr);
    tree.setProperty (gain, 1.0, nullptr);
    child.setProperty (gain, 4.0, nullptr);

    ASSERT_EQ (seen.size(), 3u);
    EXPECT_TRUE (seen[0].isVoid());
    EXPECT_DOUBLE_EQ ((double) seen[1], 1.0);
    EXPECT_DOUBLE_EQ ((double) seen[2], 1.0);
}

TEST_F (ValueTreeCallbacksTest, EqualValuesAndDestroyedOwnersCallNothing)
{
    tree.setProperty (gain, 1.0, nullptr);
    {
        exl::ValueTreeCallbacks callbacks (tree);
        callbacks.addCallback (gain, recorder(), false);
        // Setting the same value again calls nothing.
        tree.setProperty (gain, 1.0, nullptr);
        EXPECT_TRUE (seen.empty());
    }

    // The callbacks object is gone, so this change reaches no recorder.
    tree.setProperty (gain, 2.0, nullptr);
    EXPECT_TRUE (seen.empty());
}

TEST (UiIdentifiers, AreNamedAfterTheirTextAndTheAccentIsOpaqueRed)
{
    EXPECT_EQ (SelectionModel_Selected.toString(), "SelectionModel_Selected");
    EXPECT_EQ (SelectionModel_RequestSelection.toString(), "SelectionModel_RequestSelection");
    EXPECT_EQ (ChoiceParameterModel_Name.toString(), "ChoiceParameterModel_Name");
    EXPECT_EQ (ChoiceParameterModel_ParameterId.toString(), "ChoiceParameterModel_ParameterId");
    EXPECT_EQ (ChoiceParameterModel_Choice_Text.toString(), "ChoiceParameterModel_Choice_Text");
    EXPECT_EQ (ChoiceParameterModel_Choice_Index.toString(), "ChoiceParameterModel_Choice_Index");
    EXPECT_EQ (exl::accentColour.getARGB(), 0xffaf4b51u);
}
