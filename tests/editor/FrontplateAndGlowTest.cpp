#include "editor/Frontplate.h"
#include "editor/VisualizerGlow.h"
#include "tests/editor/EditorTestSupport.h"

#include <gtest/gtest.h>

namespace
{
TEST (FrontplateOutline, IsATrapezoidOneSixthOfTheHeightNarrowerAtTheBottom)
{
    const auto bounds = Frontplate::createOutline (1000, 320).getBounds();
    EXPECT_EQ (bounds, juce::Rectangle<float> (0.0f, 0.0f, 1000.0f, 320.0f));
    EXPECT_TRUE (Frontplate::createOutline (1000, 320).contains (500.0f, 300.0f));
    EXPECT_FALSE (Frontplate::createOutline (1000, 320).contains (20.0f, 300.0f));
}

struct GlowTest : ::testing::Test
{
    GlowTest()
    {
        data.guiState.setProperty ("SplitterLowCut", 0.25, nullptr);
        data.guiState.setProperty ("SplitterHighCut", 0.5, nullptr);
        glow = std::make_unique<VisualizerGlow> (data);
        glow->setBounds (0, 0, 1000, 10);
    }

    void tick() { glow->timerCallback(); }

    editor_test::FakeComponentData data;
    std::unique_ptr<VisualizerGlow> glow;
};

TEST_F (GlowTest, RebuildsOncePerChangeAndGlowsUnderTheBand)
{
    tick();
    EXPECT_EQ (glow->getNumberOfRebuilds(), 1);
    tick();
    EXPECT_EQ (glow->getNumberOfRebuilds(), 1);

    const auto snapshot = glow->createComponentSnapshot (glow->getLocalBounds(), true, 1.0f);
    // The band spans x = 33 + 0.25 * 934 .. 33 + 0.5 * 934, that is 266 .. 500.
    const auto underBand = snapshot.getPixelAt (383, 0);
    EXPECT_GT (underBand.getAlpha(), 0x40);
    EXPECT_GT (underBand.getRed(), underBand.getGreen());
    EXPECT_EQ (snapshot.getPixelAt (900, 0).getAlpha(), 0);

    data.guiState.setProperty ("SplitterLowCut", 0.1, nullptr);
    data.guiState.setProperty ("SplitterHighCut", 0.9, nullptr);
    tick();
    EXPECT_EQ (glow->getNumberOfRebuilds(), 2);
    EXPECT_GT (glow->createComponentSnapshot (glow->getLocalBounds(), true, 1.0f).getPixelAt (800, 0).getAlpha(), 0x40);
}
} // namespace
