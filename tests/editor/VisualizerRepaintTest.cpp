// The band visualizer keeps parts of its picture from one paint to the next: after any change of
// what it shows, at any scale, it must paint exactly what a visualizer that never painted before
// paints in the same state.
#include "editor/Visualizer.h"

#include "tests/editor/PanelTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace panels_test;

namespace
{
const float scales[] = { 0.5f, 1.0f, 2.0f };

struct Change
{
    const char* name;
    std::function<void (FakeEditor&, Visualizer&)> apply;
};

const Change changes[] = {
    { "lowCut", [] (FakeEditor& e, Visualizer&) { e.guiState.setProperty ("SplitterLowCut", 0.2, nullptr); } },
    { "highCut", [] (FakeEditor& e, Visualizer&) { e.guiState.setProperty ("SplitterHighCut", 0.8, nullptr); } },
    { "steepnessA", [] (FakeEditor& e, Visualizer&) { e.setFromHost ("SteepnessA", 1.0f); } },
    { "steepnessB", [] (FakeEditor& e, Visualizer&) { e.setFromHost ("SteepnessB", 2.0f / 3.0f); } },
    { "noteLine",
      [] (FakeEditor& e, Visualizer&)
      {
          e.setFromHost ("EnableKeyTracking", 1.0f);
          e.guiState.setProperty ("LastNote", 60, nullptr);
      } },
    { "size", [] (FakeEditor&, Visualizer& v) { v.setSize (800, 150); } },
};

// A visualizer over a band with both cuts at their gentlest, at its place in the window.
struct ShownVisualizer
{
    ShownVisualizer()
    {
        editor.addAndMakeVisible (visualizer);
        visualizer.setBounds (0, 0, editorWidth, 200);
        editor.guiState.setProperty ("SplitterLowCut", 0.3, nullptr);
        editor.guiState.setProperty ("SplitterHighCut", 0.6, nullptr);
        editor.tick();
    }

    juce::Image snapshot (float scale) { return visualizer.createComponentSnapshot (visualizer.getLocalBounds(), true, scale); }

    FakeEditor editor;
    Visualizer visualizer { editor };
};

struct VisualizerRepaint : ::testing::TestWithParam<Change> {};

void PrintTo (const Change& change, std::ostream* os) { *os << change.name; }

int countDifferentPixels (const juce::Image& a, const juce::Image& b)
{
    int count = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            count += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;
    return count;
}
} // namespace

TEST_P (VisualizerRepaint, PaintsAfterAChangeAsIfItHadNeverPainted)
{
    ShownVisualizer fresh;
    GetParam().apply (fresh.editor, fresh.visualizer);

    // The first paint after the change is at the scale of the last paint before it, then the
    // others follow.
    for (const auto lastScale : scales)
    {
        SCOPED_TRACE (lastScale);
        ShownVisualizer lived;
        for (const auto scale : scales)
            if (scale != lastScale)
                lived.snapshot (scale);
        lived.snapshot (lastScale);

        GetParam().apply (lived.editor, lived.visualizer);

        std::vector<float> order { lastScale };
        for (const auto scale : scales)
            if (scale != lastScale)
                order.push_back (scale);

        for (const auto scale : order)
        {
            SCOPED_TRACE (scale);
            const auto expected = fresh.snapshot (scale);
            const auto actual = lived.snapshot (scale);
            ASSERT_EQ (actual.getBounds(), expected.getBounds());
            EXPECT_EQ (countDifferentPixels (actual, expected), 0);
        }
    }
}

INSTANTIATE_TEST_SUITE_P (Changes, VisualizerRepaint, ::testing::ValuesIn (changes),
                          [] (const auto& info) { return std::string (info.param.name); });
