// The band visualizer keeps parts of its picture from one paint to the next: after any change of
// what it shows, at any scale, it must paint exactly what a visualizer that never painted before
// paints in the same state. A window only repaints what it is asked to, so each change must also
// ask for a repaint of every pixel it changes: its 16 ms tick repaints only the analyser area.
#include "editor/Visualizer.h"

#include "tests/editor/EditorTestSupport.h"
#include "tests/editor/PanelTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <vector>

using namespace panels_test;

namespace
{
const float scales[] = { 0.5f, 1.0f, 2.0f };

using Step = std::function<void (FakeEditor&, Visualizer&)>;

struct Change
{
    const char* name;
    Step apply;
    // The state the visualizer is in before the change, over the fixture's band.
    Step prepare = {};
    // The framework repaints a component whose size changes, but only while it is showing.
    bool needsAWindow = false;
};

void keyTrackingOnNote60 (FakeEditor& e, Visualizer&)
{
    e.setFromHost ("EnableKeyTracking", 1.0f);
    e.guiState.setProperty ("LastNote", 60, nullptr);
}

const Change changes[] = {
    { "lowCut", [] (FakeEditor& e, Visualizer&) { e.guiState.setProperty ("SplitterLowCut", 0.2, nullptr); } },
    { "highCut", [] (FakeEditor& e, Visualizer&) { e.guiState.setProperty ("SplitterHighCut", 0.8, nullptr); } },
    { "steepnessA", [] (FakeEditor& e, Visualizer&) { e.setFromHost ("SteepnessA", 1.0f); } },
    { "steepnessB", [] (FakeEditor& e, Visualizer&) { e.setFromHost ("SteepnessB", 2.0f / 3.0f); } },
    { "noteLine", keyTrackingOnNote60 },
    { "size", [] (FakeEditor&, Visualizer& v) { v.setSize (800, 150); }, {}, true },
    // At the window's edges the band's slanted sides reach beyond the analyser area, where
    // nothing but the change itself repaints.
    { "lowCutToTheEdge", [] (FakeEditor& e, Visualizer&) { e.guiState.setProperty ("SplitterLowCut", 0.0, nullptr); } },
    { "highCutToTheEdge", [] (FakeEditor& e, Visualizer&) { e.guiState.setProperty ("SplitterHighCut", 1.0, nullptr); } },
    { "steepnessAAtTheEdge", [] (FakeEditor& e, Visualizer&) { e.setFromHost ("SteepnessA", 1.0f); },
      [] (FakeEditor& e, Visualizer&) { e.guiState.setProperty ("SplitterLowCut", 0.0, nullptr); } },
    { "steepnessBAtTheEdge", [] (FakeEditor& e, Visualizer&) { e.setFromHost ("SteepnessB", 2.0f / 3.0f); },
      [] (FakeEditor& e, Visualizer&) { e.guiState.setProperty ("SplitterHighCut", 1.0, nullptr); } },
    // With key tracking on, a new note moves the line: the old one must go as well. Hiding the
    // markers is no help here, they are hidden already.
    { "noteMoves", [] (FakeEditor& e, Visualizer&) { e.guiState.setProperty ("LastNote", 84, nullptr); }, keyTrackingOnNote60 },
    { "keyTrackingOff", [] (FakeEditor& e, Visualizer&) { e.setFromHost ("EnableKeyTracking", 0.0f); }, keyTrackingOnNote60 },
};

// A visualizer over a band with both cuts at their gentlest, at its place in the window.
struct ShownVisualizer
{
    explicit ShownVisualizer (const Change& change)
    {
        editor.addAndMakeVisible (visualizer);
        visualizer.setBounds (0, 0, editorWidth, 200);
        editor.guiState.setProperty ("SplitterLowCut", 0.3, nullptr);
        editor.guiState.setProperty ("SplitterHighCut", 0.6, nullptr);
        if (change.prepare)
            change.prepare (editor, visualizer);
        editor.tick();
    }

    juce::Image snapshot (float scale) { return visualizer.createComponentSnapshot (visualizer.getLocalBounds(), true, scale); }

    FakeEditor editor;
    Visualizer visualizer { editor };
};

/** Shows the editor in a window while it lives (when there is a display): a component repaints
    on a size change only while it is showing. No message loop runs, so nothing is painted and
    no mouse event arrives; it holds the pointer lock all the same, so that the window never
    steals the pointer from another test program's hover.
*/
class OnScreen
{
public:
    explicit OnScreen (juce::Component& windowToShow) : window (windowToShow)
    {
        window.setVisible (true);
        if (! hasDisplay())
            return;

        lock = std::make_unique<pointer_test::PointerLock>();
        window.addToDesktop (0);
    }

    ~OnScreen()
    {
        if (window.isOnDesktop())
            window.removeFromDesktop();
    }

private:
    juce::Component& window;
    std::unique_ptr<pointer_test::PointerLock> lock;
};

struct VisualizerRepaint : ::testing::TestWithParam<Change> {};

void PrintTo (const Change& change, std::ostream* os) { *os << change.name; }

/** The pixels of two snapshots that differ, a pixel that only one of them has (the size
    changed) counting as changed. */
std::vector<juce::Point<int>> changedPixels (const juce::Image& before, const juce::Image& after)
{
    const juce::Image::BitmapData a (before, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData b (after, juce::Image::BitmapData::readOnly);
    const auto inBefore = before.getBounds();
    const auto inAfter = after.getBounds();
    const auto all = inBefore.getUnion (inAfter);

    std::vector<juce::Point<int>> changed;
    for (int y = all.getY(); y < all.getBottom(); ++y)
        for (int x = all.getX(); x < all.getRight(); ++x)
        {
            const auto wasThere = inBefore.contains (x, y);
            if (wasThere != inAfter.contains (x, y) || (wasThere && a.getPixelColour (x, y) != b.getPixelColour (x, y)))
                changed.push_back ({ x, y });
        }
    return changed;
}

/** Whether repainting these areas (component coordinates) repaints that pixel of a picture at
    the scale: a window repaints every pixel a repainted area touches. */
bool refreshes (const std::vector<juce::Rectangle<int>>& areas, juce::Point<int> pixel, float scale)
{
    const juce::Rectangle<float> pixelArea ((float) pixel.x, (float) pixel.y, 1.0f, 1.0f);
    for (const auto& area : areas)
        if ((area.toFloat() * scale).intersects (pixelArea))
            return true;
    return false;
}

/** Passes when the areas asked for repaint every pixel that changed between the snapshots. */
::testing::AssertionResult repaintsEveryChangedPixel (const std::vector<juce::Rectangle<int>>& asked,
                                                      const juce::Image& before, const juce::Image& after, float scale)
{
    const auto changed = changedPixels (before, after);
    if (changed.empty())
        return ::testing::AssertionFailure() << "the change changed no pixel, so it shows nothing about repaints";

    juce::Rectangle<int> changedArea, missedArea;
    int missed = 0;
    for (const auto& pixel : changed)
    {
        const juce::Rectangle<int> pixelArea (pixel.x, pixel.y, 1, 1);
        changedArea = changedArea.isEmpty() ? pixelArea : changedArea.getUnion (pixelArea);
        if (! refreshes (asked, pixel, scale))
        {
            ++missed;
            missedArea = missedArea.isEmpty() ? pixelArea : missedArea.getUnion (pixelArea);
        }
    }

    if (missed == 0)
        return ::testing::AssertionSuccess();

    auto failure = ::testing::AssertionFailure();
    failure << missed << " of " << changed.size() << " changed pixels (in " << changedArea.toString().toStdString()
            << ", snapshot pixels) are not repainted; those lie in " << missedArea.toString().toStdString()
            << "; repaints asked for (component coordinates):";
    for (const auto& area : asked)
        failure << " [" << area.toString().toStdString() << "]";
    if (asked.empty())
        failure << " none";
    return failure;
}
} // namespace

TEST_P (VisualizerRepaint, PaintsAfterAChangeAsIfItHadNeverPaintedAndAsksToRepaintAllItChanged)
{
    const auto& change = GetParam();
    ShownVisualizer fresh (change);
    change.apply (fresh.editor, fresh.visualizer);

    // The first paint after the change is at the scale of the last paint before it, then the
    // others follow.
    for (const auto lastScale : scales)
    {
        SCOPED_TRACE (lastScale);
        ShownVisualizer lived (change);
        std::map<float, juce::Image> before;
        for (const auto scale : scales)
            if (scale != lastScale)
                before[scale] = lived.snapshot (scale);
        before[lastScale] = lived.snapshot (lastScale);

        // The visualizer is at the editor's top-left corner: the editor's coordinates are its own.
        OnScreen window (lived.editor);
        auto& repaints = widgets_test::RepaintRecorder::attachTo (lived.editor);
        change.apply (lived.editor, lived.visualizer);
        const auto asked = repaints.areas;
        const auto canSeeRepaints = lived.editor.isShowing() || ! change.needsAWindow;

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
            EXPECT_EQ (editor_test::countDifferentPixels (actual, expected), 0);

            if (canSeeRepaints)
            {
                EXPECT_TRUE (repaintsEveryChangedPixel (asked, before[scale], actual, scale));
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P (Changes, VisualizerRepaint, ::testing::ValuesIn (changes),
                          [] (const auto& info) { return std::string (info.param.name); });
