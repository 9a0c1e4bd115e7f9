// The glow's timer runs only while a rebuild is due: a glow that does not change costs no ticks,
// and every change of the band or the size gets its rebuild on the next tick.
#include "editor/VisualizerGlow.h"
#include "tests/editor/EditorTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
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
} // namespace

TEST (GlowTimer, RunsOnlyWhileARebuildIsDue)
{
    editor_test::FakeComponentData data;
    data.guiState.setProperty ("SplitterLowCut", 0.25, nullptr);
    data.guiState.setProperty ("SplitterHighCut", 0.5, nullptr);
    VisualizerGlow glow (data);
    glow.setBounds (0, 0, 1000, 10);

    EXPECT_TRUE (glow.isTimerRunning());
    glow.timerCallback();
    EXPECT_EQ (glow.getNumberOfRebuilds(), 1);
    EXPECT_FALSE (glow.isTimerRunning());

    glow.setTopLeftPosition (0, 200); // a move changes nothing drawn
    EXPECT_FALSE (glow.isTimerRunning());

    for (const auto& change : changes)
    {
        SCOPED_TRACE (change.name);
        const auto rebuilds = glow.getNumberOfRebuilds();
        change.apply (data, glow);
        EXPECT_TRUE (glow.isTimerRunning());
        glow.timerCallback();
        EXPECT_EQ (glow.getNumberOfRebuilds(), rebuilds + 1);
        EXPECT_FALSE (glow.isTimerRunning());
    }
}
