/*
 * Paints exl::SpectrumAnalyzerComponent into snapshot images. The source is a SampleBuffer, fed a
 * tone centred on one bin until every frame of the analyser has taken it in. Four behaviours are
 * checked. Nothing is drawn before any analysis. A tone rises as a red, fading fill at its
 * frequency's x. A subclass can scale the curve through amplitudeScaleAt and draw it itself
 * through fillSpectrum. The repaint timer runs only once the owner starts it.
 */
#include "widgets/exl/SpectrumAnalyzerComponent.h"

#include "engine/SampleBuffer.h"
#include "tests/widgets/SpectrumTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <thread>
#include <vector>

namespace
{
using exl::SpectrumAnalyzer;

constexpr int width = 400;
constexpr int height = 200;
constexpr double sampleRate = 48000.0;
// The bin's centre frequency is toneBin * sampleRate / fftSize.
constexpr int toneBin = 5; // about 117 Hz, where a bin is several pixels wide

using spectrum_test::waitUntil;

// Feeds a full-scale tone at the centre of toneBin until every frame's latest spectrum holds it.
::testing::AssertionResult feedTone (SampleBuffer& buffer, SpectrumAnalyzer& analyzer)
{
    // Enough samples to complete each frame three times, as the check at the end of feedTone
    // relies on.
    constexpr int numSamples = 3 * SpectrumAnalyzer::frameLength;
    const auto frequencyHz = toneBin * sampleRate / SpectrumAnalyzer::fftSize;
    std::vector<double> block (SpectrumAnalyzer::frameLength);

    for (int start = 0; start < numSamples; start += SpectrumAnalyzer::frameLength)
    {
        for (size_t i = 0; i < block.size(); ++i)
            block[i] = std::sin (juce::MathConstants<double>::twoPi * frequencyHz * static_cast<double> (start + static_cast<int> (i)) / sampleRate);

        buffer.append (block.data(), static_cast<int> (block.size()));

        // Waiting for the analyser to take each block before appending the next keeps the ring
        // from overflowing.
        if (! waitUntil ([&buffer] { return buffer.getNumReady() == 0; }))
            return ::testing::AssertionFailure() << "the analyser never drained the buffer";
    }

    // Three frame lengths complete every one of the five frames three times.
    if (! waitUntil ([&analyzer] { return analyzer.getNumSpectraAnalysed() >= 15; }))
        return ::testing::AssertionFailure() << "spectra did not arrive";

    return ::testing::AssertionSuccess();
}

juce::Image snapshot (juce::Component& component)
{
    // A snapshot at scale 1, so one image pixel is one component pixel.
    return component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f);
}

int toneX()
{
    const auto frequencyHz = static_cast<float> (toneBin * sampleRate / SpectrumAnalyzer::fftSize);
    // The analyser's 0..1 position of the tone, scaled to the component's width and rounded to a
    // column.
    return juce::roundToInt (SpectrumAnalyzer::frequencyToPosition (frequencyHz) * static_cast<float> (width));
}

class Scaled : public exl::SpectrumAnalyzerComponent
{
public:
    using SpectrumAnalyzerComponent::SpectrumAnalyzerComponent;

    // Records every x the component asks about, one per bin as a later check shows, and returns
    // the scale the test set.
    float amplitudeScaleAt (float x) override
    {
        scaledXs.push_back (x);
        return scale;
    }

    void fillSpectrum (juce::Graphics& g, const juce::Path& path) override
    {
        // Keeps the path so the test can measure how high the curve rises.
        filledPath = path;
        g.setColour (juce::Colours::green);
        g.fillPath (path);
    }

    float scale = 1.0f;
    std::vector<float> scaledXs;
    juce::Path filledPath;
};

class SpectrumAnalyzerComponentPaint : public ::testing::Test
{
protected:
    void SetUp() override { buffer.prepare (sampleRate); }
    SampleBuffer buffer;
};
} // namespace

TEST_F (SpectrumAnalyzerComponentPaint, BeforeAnyAnalysisNothingRisesAboveTheBottomEdge)
{
    exl::SpectrumAnalyzerComponent component (buffer);
    component.setBounds (0, 0, width, height);
    const auto image = snapshot (component);

    // Every seventh column is sampled; the two bottom rows are left unchecked.
    for (int y = 0; y < height - 2; ++y)
        for (int x = 0; x < width; x += 7)
            ASSERT_EQ (image.getPixelAt (x, y).getAlpha(), 0) << x << ", " << y;
}

TEST_F (SpectrumAnalyzerComponentPaint, ToneRisesAtItsFrequencyInARedGradient)
{
    exl::SpectrumAnalyzerComponent component (buffer);
    component.setBounds (0, 0, width, height);
    ASSERT_TRUE (feedTone (buffer, component.getAnalyzer()));

    const auto image = snapshot (component);
    const auto x = toneX();

    // The bin's level is about 0.9: the curve peaks near a tenth of the height.
    const auto nearTop = image.getPixelAt (x, height / 5);
    const auto nearBottom = image.getPixelAt (x, height - 1);
    // Row 2 is above the peak, so nothing is drawn there.
    EXPECT_EQ (image.getPixelAt (x, 2).getAlpha(), 0);
    EXPECT_GT (nearTop.getAlpha(), 0xb0);
    EXPECT_EQ (nearTop.getRed(), 0xff);
    EXPECT_EQ (nearTop.getGreen(), 0);
    // 0x40 is about a quarter of the full alpha 0xff.
    EXPECT_NEAR (nearBottom.getAlpha(), 0x40, 3) << "the fill fades to a quarter at the bottom";

    // Far from the tone the spectrum stays on the floor.
    EXPECT_EQ (image.getPixelAt (width / 2, height / 2).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (width - width / 10, height / 2).getAlpha(), 0);
}

TEST_F (SpectrumAnalyzerComponentPaint, SubclassShapesTheCurveAndChoosesTheFill)
{
    Scaled component (buffer);
    component.setBounds (0, 0, width, height);
    ASSERT_TRUE (feedTone (buffer, component.getAnalyzer()));

    component.scale = 0.5f;
    auto image = snapshot (component);
    // amplitudeScaleAt is asked once per bin for this one paint.
    ASSERT_EQ (component.scaledXs.size(), static_cast<size_t> (SpectrumAnalyzer::numBins));
    EXPECT_EQ (component.scaledXs.front(), 0.0f) << "the bin at 0 Hz sits on the left edge";
    EXPECT_FLOAT_EQ (component.scaledXs.back(), static_cast<float> (width)) << "bins above 20 kHz share the right edge";

    const auto bounds = component.filledPath.getBounds();
    // The top of the curve lands between half and 60 percent of the height down.
    EXPECT_GE (bounds.getY(), height * 0.5f - 1.0f) << "a scale of 0.5 halves the height of the curve";
    EXPECT_LE (bounds.getY(), height * 0.6f);
    // Low in the tone's column the subclass's green fill is used in place of the red gradient.
    EXPECT_EQ (image.getPixelAt (toneX(), height - height / 5), juce::Colours::green);
    EXPECT_EQ (image.getPixelAt (toneX(), height / 5).getAlpha(), 0);

    component.scale = 0.0f;
    image = snapshot (component);
    // With a scale of 0 the column near the bottom stays empty.
    EXPECT_EQ (image.getPixelAt (toneX(), height - 3).getAlpha(), 0) << "a scale of 0 flattens the curve";
}

TEST_F (SpectrumAnalyzerComponentPaint, TimerRepaintsOnlyWhenStartedByTheOwner)
{
    exl::SpectrumAnalyzerComponent component (buffer);
    // Constructing the component does not start its timer.
    EXPECT_FALSE (component.isTimerRunning());
    component.startTimer (16);
    EXPECT_TRUE (component.isTimerRunning());
}
