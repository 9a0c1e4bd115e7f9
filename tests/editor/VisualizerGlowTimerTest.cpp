// The glow's timer runs only while a rebuild is due: a glow that does not change costs no ticks,
// and every change of the band or the size gets its rebuild on the next tick. A band dragged
// without pause is followed tick by tick, not only once it rests. The timers here are real ones,
// run by the message loop.
#include "editor/VisualizerGlow.h"
#include "tests/editor/EditorTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace
{
using pointer_test::runUntil;
using widgets_test::runFor;

constexpr int tickMs = 16;

struct GlowChange
{
    const char* name;
    std::function<void (editor_test::FakeComponentData&, VisualizerGlow&)> apply;
};

const GlowChange changes[] = {
    { "lowCut", [] (editor_test::FakeComponentData& d, VisualizerGlow&) { d.guiState.setProperty ("SplitterLowCut", 0.1, nullptr); } },
    { "highCut", [] (editor_test::FakeComponentData& d, VisualizerGlow&) { d.guiState.setProperty ("SplitterHighCut", 0.9, nullptr); } },
    { "size", [] (editor_test::FakeComponentData&, VisualizerGlow& g) { g.setSize (500, 10); } },
};

/** A glow that notes when its latest tick began. */
struct ObservedGlow : VisualizerGlow
{
    using VisualizerGlow::VisualizerGlow;

    void timerCallback() override
    {
        lastTickMs = juce::Time::getMillisecondCounterHiRes();
        VisualizerGlow::timerCallback();
    }

    double lastTickMs = 0.0;
};

// A glow at its place under the visualizer over a band of 0.25 .. 0.5.
struct GlowOnTheLoop : ::testing::Test
{
    GlowOnTheLoop()
    {
        data.guiState.setProperty ("SplitterLowCut", 0.25, nullptr);
        data.guiState.setProperty ("SplitterHighCut", 0.5, nullptr);
        glow = std::make_unique<ObservedGlow> (data);
        glow->setBounds (0, 0, 1000, 10);
    }

    /** Runs the message loop until the glow has been rebuilt that many times in all. */
    bool runUntilRebuilt (int rebuilds) { return runUntil ([&] { return glow->getNumberOfRebuilds() >= rebuilds; }, 2000); }

    juce::Image snapshot() { return glow->createComponentSnapshot (glow->getLocalBounds(), true, 1.0f); }

    editor_test::FakeComponentData data;
    std::unique_ptr<ObservedGlow> glow;
};

} // namespace

TEST_F (GlowOnTheLoop, RunsOnlyWhileARebuildIsDue)
{
    EXPECT_TRUE (glow->isTimerRunning());
    ASSERT_TRUE (runUntilRebuilt (1));
    EXPECT_EQ (glow->getNumberOfRebuilds(), 1);
    EXPECT_FALSE (glow->isTimerRunning());

    runFor (5 * tickMs); // quiet ticks, had the timer kept running, rebuild nothing
    EXPECT_EQ (glow->getNumberOfRebuilds(), 1);

    glow->setTopLeftPosition (0, 200); // a move changes nothing drawn
    EXPECT_FALSE (glow->isTimerRunning());

    for (const auto& change : changes)
    {
        SCOPED_TRACE (change.name);
        const auto rebuilds = glow->getNumberOfRebuilds();
        change.apply (data, *glow);
        EXPECT_TRUE (glow->isTimerRunning());
        ASSERT_TRUE (runUntilRebuilt (rebuilds + 1));
        EXPECT_FALSE (glow->isTimerRunning());
        runFor (3 * tickMs);
        EXPECT_EQ (glow->getNumberOfRebuilds(), rebuilds + 1);
    }
}

TEST_F (GlowOnTheLoop, FollowsACutWhileItIsDraggedAtMostOncePerTick)
{
    ASSERT_TRUE (runUntilRebuilt (1));

    // A drag: the low cut moves every few ms, far more often than the glow ticks. A timer that
    // each move started afresh would run out only in a pause of a whole tick, so only rebuilds
    // whose tick began sooner than that after the latest move count as following the drag: the
    // stalls of a busy machine, which would let such a timer run out, do not, and neither does
    // the time a slow machine takes to blur.
    constexpr double dragMs = 400.0;
    constexpr int stepMs = 3;
    constexpr double soonAfterAMoveMs = 0.75 * tickMs;
    const auto rebuildsBefore = glow->getNumberOfRebuilds();
    const auto start = juce::Time::getMillisecondCounterHiRes();
    auto lastMove = start;
    int moves = 0, rebuildsSoonAfterAMove = 0;
    auto low = 0.25;

    while (lastMove - start < dragMs)
    {
        lastMove = juce::Time::getMillisecondCounterHiRes();
        const auto rebuilds = glow->getNumberOfRebuilds();
        low += 0.0005;
        data.guiState.setProperty ("SplitterLowCut", low, nullptr);
        ++moves;
        runFor (stepMs);
        if (glow->getNumberOfRebuilds() > rebuilds && glow->lastTickMs - lastMove < soonAfterAMoveMs)
            ++rebuildsSoonAfterAMove;
    }

    const auto draggedMs = lastMove - start;
    const auto rebuildsWhileDragged = glow->getNumberOfRebuilds() - rebuildsBefore;
    const auto ticksWhileDragged = draggedMs / tickMs;
    SCOPED_TRACE (testing::Message() << moves << " moves in " << draggedMs << " ms, " << rebuildsWhileDragged << " rebuilds, "
                                     << rebuildsSoonAfterAMove << " of them soon after a move");
    // Every tick should rebuild; a busy machine may delay some, never most.
    EXPECT_GE (rebuildsSoonAfterAMove, std::max (3, (int) (ticksWhileDragged / 4)));
    // However often the band moves, the blur runs at most once a tick.
    EXPECT_LE (rebuildsWhileDragged, (int) (draggedMs / (0.75 * tickMs)) + 2);

    // Once the cut rests, one more tick catches up with its last move, and then the timer stops.
    ASSERT_TRUE (runUntil ([&] { return ! glow->isTimerRunning(); }, 2000));
    const auto rebuildsAtRest = glow->getNumberOfRebuilds();
    runFor (3 * tickMs);
    EXPECT_EQ (glow->getNumberOfRebuilds(), rebuildsAtRest);

    editor_test::FakeComponentData restingData;
    restingData.guiState.setProperty ("SplitterLowCut", low, nullptr);
    restingData.guiState.setProperty ("SplitterHighCut", 0.5, nullptr);
    VisualizerGlow resting (restingData);
    resting.setBounds (glow->getBounds());
    ASSERT_TRUE (runUntil ([&] { return resting.getNumberOfRebuilds() == 1; }, 2000));
    EXPECT_EQ (editor_test::countDifferentPixels (snapshot(), resting.createComponentSnapshot (resting.getLocalBounds(), true, 1.0f)), 0);
}
