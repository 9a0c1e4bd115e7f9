#include "widgets/exl/SpectrumAnalyzerComponent.h"

#include "engine/SampleBuffer.h"

namespace exl
{
namespace
{
constexpr juce::uint8 fillBottomAlpha = 0x40;
} // namespace

SpectrumAnalyzerComponent::SpectrumAnalyzerComponent (SampleBuffer& source)
    : analyzer (source)
{
}

SpectrumAnalyzerComponent::~SpectrumAnalyzerComponent()
{
    stopTimer();
}

float SpectrumAnalyzerComponent::amplitudeScaleAt (float)
{
    return 1.0f;
}

void SpectrumAnalyzerComponent::fillSpectrum (juce::Graphics& g, const juce::Path& path)
{
    const auto height = static_cast<float> (getHeight());
    g.setGradientFill (juce::ColourGradient (juce::Colours::red, 0.0f, 0.0f,
                                             juce::Colours::red.withAlpha (fillBottomAlpha), 0.0f, height,
                                             false));
    g.fillPath (path);
}

void SpectrumAnalyzerComponent::paint (juce::Graphics& g)
{
    const auto width = static_cast<float> (getWidth());
    const auto height = static_cast<float> (getHeight());

    spectrumPath.clear();

    // Cleared, not rebuilt: the outline keeps its storage from one paint to the next.
    outline.clear();
    outline.startNewSubPath (0.0f, height);

    for (const auto& point : analyzer.updateDisplay())
    {
        const auto x = point.position * width;
        const auto scale = amplitudeScaleAt (x);
        outline.lineTo (x, (1.0f - scale * point.level) * height);
    }

    spectrumPath = outline.createPathWithRoundedCorners (curveRoundingPixels);
    spectrumPath.lineTo (width, height);

    fillSpectrum (g, spectrumPath);
}

void SpectrumAnalyzerComponent::timerCallback()
{
    repaint();
}

} // namespace exl
