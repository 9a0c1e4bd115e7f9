/*
 * Tests the model that mirrors a choice parameter as a value tree of option nodes, and the helpers
 * that step or set the parameter from clicks. A ChoiceParameterModel builds one child per option
 * and marks the current one selected. Its ParameterSync writes requests back to the parameter, and
 * timerCallback, called here by hand, picks up changes made elsewhere. Each test starts the
 * parameter at index 2 of four, attaches a HostRecorder, acts, then compares the index with the
 * recorded sequence. "b v e" is what one beginGesture, one write and one endGesture leave, as the
 * Step test shows.
 */
#include "widgets/exl/ChoiceDecrementListener.h"
#include "widgets/exl/ChoiceIncrementListener.h"
#include "widgets/exl/ChoiceParameterModel.h"
#include "widgets/exl/ChoiceSetListener.h"
#include "widgets/exl/StepChoiceParameter.h"
#include "widgets/exl/UiIdentifiers.h"
#include "widgets/exl/ValueTreeCallbacks.h"

#include "tests/widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

using widgets_test::HostRecorder;
using widgets_test::makeMouseEvent;
using widgets_test::withButton;

namespace
{
struct ChoiceModelTest : ::testing::Test
{
    // Every test starts from index 2 of four. It is set before any recorder exists, so the setup
    // leaves no trace in host.sequence().
    ChoiceModelTest() { choice.setValueNotifyingHost (choice.convertTo0to1 (2.0f)); }

    static bool selected (const juce::ValueTree& node) { return node[SelectionModel_Selected]; }
    static bool requested (const juce::ValueTree& node) { return node[SelectionModel_RequestSelection]; }
    // Reads the index back from the parameter itself, not from the tree, so each check is of what
    // the host would see.
    int index() const { return exl::ChoiceParameterModel::currentIndexOf (choice); }

    void setIndexFromHost (int newIndex) { choice.setValueNotifyingHost (choice.convertTo0to1 ((float) newIndex)); }

    widgets_test::ParameterOwner owner;
    // Initialised after owner, which is declared first, so owner.add already has a constructed
    // owner to add to.
    juce::AudioParameterChoice& choice = owner.add (std::make_unique<juce::AudioParameterChoice> (
        juce::ParameterID { "Steepness", 1 }, "Steepness", juce::StringArray { "6 dB", "12 dB", "24 dB", "48 dB" }, 0));
};

/** A model and its sync, paired as a selector pairs them. */
struct ModelWithSync
{
    explicit ModelWithSync (juce::RangedAudioParameter& parameter)
        : model (&parameter), sync (model.getTree(), &parameter) {}

    // model is declared before sync, so it is built first and its tree exists when sync is handed
    // it. Swapping the two members would give sync an unbuilt model.
    exl::ChoiceParameterModel model;
    exl::ChoiceParameterModel::ParameterSync sync;
};
} // namespace

TEST_F (ChoiceModelTest, BuildsTheOptionTreeAndSelectsTheCurrentIndexWithoutWriting)
{
    // The recorder starts before the pair, so an empty sequence shows that building the model and
    // its sync writes nothing to the parameter.
    HostRecorder host (choice);
    ModelWithSync pair (choice);
    const auto tree = pair.model.getTree();

    EXPECT_EQ (tree.getType().toString(), "ChoiceParameterModel");
    EXPECT_EQ (tree[ChoiceParameterModel_Name].toString(), "Steepness");
    EXPECT_EQ (tree[ChoiceParameterModel_ParameterId].toString(), "Steepness");
    ASSERT_EQ (tree.getNumChildren(), 4);

    for (int i = 0; i < 4; ++i)
    {
        const auto option = tree.getChild (i);
        EXPECT_EQ (option.getType().toString(), "Choice");
        EXPECT_EQ ((int) option[ChoiceParameterModel_Choice_Index], i);
        EXPECT_EQ (option[ChoiceParameterModel_Choice_Text].toString(), choice.choices[i]);
        // Only the option at the starting index 2 is marked selected.
        EXPECT_EQ (selected (option), i == 2) << i;
        EXPECT_FALSE (requested (option));
    }

    EXPECT_EQ (host.sequence(), "");
}

TEST_F (ChoiceModelTest, ARequestMovesTheSelectionAndWritesTheParameterInOneGesture)
{
    ModelWithSync pair (choice);
    HostRecorder host (choice);
    auto tree = pair.model.getTree();

    // Setting the request flag on option 0 makes the sync move the selection off option 2, clear
    // the request and write index 0 to the parameter.
    exl::SelectionModel::requestSelection (tree.getChild (0));

    EXPECT_FALSE (selected (tree.getChild (2)));
    EXPECT_TRUE (selected (tree.getChild (0)));
    EXPECT_FALSE (requested (tree.getChild (0)));
    EXPECT_EQ (host.sequence(), "b v e");
    EXPECT_EQ (index(), 0);
}

TEST_F (ChoiceModelTest, RequestingTheSelectedOptionDeselectsAndReselectsIt)
{
    ModelWithSync pair (choice);
    auto option = pair.model.getTree().getChild (2);
    std::vector<bool> seen;
    exl::ValueTreeCallbacks callbacks (option);
    // Records every change of option 2's Selected flag. This shows the deselect-then-reselect pair
    // even though the final value equals the first.
    callbacks.addCallback (SelectionModel_Selected, [&] (juce::var v) { seen.push_back ((bool) v); }, false);
    HostRecorder host (choice);

    exl::SelectionModel::requestSelection (option);

    EXPECT_EQ (seen, (std::vector<bool> { false, true }));
    EXPECT_EQ (host.sequence(), "b v e");
}

TEST_F (ChoiceModelTest, AHostChangeIsFollowedAndWrittenBackOnce)
{
    ModelWithSync pair (choice);
    // Changed before the recorder starts, as a host would change it, so only the model's
    // write-back is recorded.
    setIndexFromHost (3);
    HostRecorder host (choice);

    // Called directly instead of waiting for the timer. It sees index 3, moves the selection and
    // writes the same index back in one gesture.
    pair.model.timerCallback();

    EXPECT_TRUE (selected (pair.model.getTree().getChild (3)));
    EXPECT_FALSE (selected (pair.model.getTree().getChild (2)));
    EXPECT_EQ (host.sequence(), "b v e");
    EXPECT_EQ (index(), 3);

    pair.model.timerCallback(); // the same index again: nothing
    EXPECT_EQ (host.sequence(), "b v e");
}

TEST_F (ChoiceModelTest, ANonDiscreteParameterGivesAnEmptyErrorTree)
{
    juce::AudioParameterFloat continuous (juce::ParameterID { "Mix", 1 }, "Mix", 0.0f, 1.0f, 0.5f);
    ModelWithSync pair (continuous);
    const auto tree = pair.model.getTree();
    const auto expectEmptyErrorTree = [&tree]
    {
        EXPECT_EQ (tree.getType().toString(), "Error");
        EXPECT_EQ (tree.getNumChildren(), 0);
        EXPECT_EQ (tree.getNumProperties(), 0);
    };
    expectEmptyErrorTree();

    // Changes from elsewhere, seen by the timer, select nothing and write nothing back, even
    // when they cross what would be an index (0.5 reads as 1, 0.2 as 0).
    for (const auto value : { 0.2f, 0.9f })
    {
        continuous.setValueNotifyingHost (value);
        HostRecorder host (continuous);
        pair.model.timerCallback();
        expectEmptyErrorTree();
        EXPECT_EQ (host.sequence(), "");
        EXPECT_FLOAT_EQ (widgets_test::valueOf (continuous), value);
    }
}

//==============================================================================
namespace
{
struct StepCase
{
    const char* name;
    int start;
    int delta;
    bool wrap;
    int expected;
};

// Each case starts at start, steps by delta and expects expected. With wrap, stepping past index 3
// of the four goes to 0 and stepping below 0 goes to 3; without it, the index stays at the end.
const StepCase stepCases[] = {
    { "upOne", 1, 1, false, 2 },
    { "downOne", 2, -1, false, 1 },
    { "upPastTheLastStays", 3, 1, false, 3 },
    { "downPastTheFirstStays", 0, -1, false, 0 },
    { "upPastTheLastWraps", 3, 1, true, 0 },
    { "downPastTheFirstWraps", 0, -1, true, 3 },
};

struct Step : ChoiceModelTest, ::testing::WithParamInterface<StepCase> {};
} // namespace

TEST_P (Step, MovesByOneIndex)
{
    const auto& c = GetParam();
    setIndexFromHost (c.start);
    HostRecorder host (choice);
    // The test opens and closes the gesture itself, so the recorded sequence holds exactly the one
    // write made by stepChoiceParameter.
    exl::ParameterHandler handler (&choice);

    handler.beginGesture();
    exl::stepChoiceParameter (handler, c.delta, c.wrap);
    handler.endGesture();

    EXPECT_EQ (index(), c.expected);
    EXPECT_EQ (host.sequence(), "b v e"); // also when the value stays at an end
}

INSTANTIATE_TEST_SUITE_P (Cases, Step, ::testing::ValuesIn (stepCases),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

TEST_F (ChoiceModelTest, ClickListenersActOnLeftClicksOnly)
{
    juce::Component setButton, nextButton, previousButton;
    for (auto* b : { &setButton, &nextButton, &previousButton })
        b->setSize (20, 20);

    // The set listener's target index is 1.
    exl::ChoiceSetListener set (&setButton, &choice, 1);
    exl::ChoiceIncrementListener next (&nextButton, &choice, false);
    exl::ChoiceDecrementListener previous (&previousButton, &choice, false);
    HostRecorder host (choice);

    const auto click = [] (exl::MouseClickListener& listener, juce::Component& c, int button)
    {
        listener.mouseUp (makeMouseEvent (c, { 5.0f, 5.0f }, withButton (button)));
    };
    constexpr auto left = juce::ModifierKeys::leftButtonModifier;
    constexpr auto right = juce::ModifierKeys::rightButtonModifier;

    // Right clicks on all three buttons must neither write anything nor move the index from 2.
    click (set.getClickListener(), setButton, right);
    click (next.getClickListener(), nextButton, right);
    click (previous.getClickListener(), previousButton, right);
    EXPECT_EQ (host.sequence(), "");
    EXPECT_EQ (index(), 2);

    // Left clicks: set moves 2 to 1, two steps up reach 3, and one step down returns to 2. Each
    // click is its own gesture, four in all.
    click (set.getClickListener(), setButton, left);
    EXPECT_EQ (index(), 1);
    click (next.getClickListener(), nextButton, left);
    click (next.getClickListener(), nextButton, left);
    EXPECT_EQ (index(), 3);
    click (previous.getClickListener(), previousButton, left);
    EXPECT_EQ (index(), 2);
    EXPECT_EQ (host.sequence(), "b v e b v e b v e b v e");
}
