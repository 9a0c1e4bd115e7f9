/*
 * Colours one spectrum view by its buffer index. It shapes the curve's amplitude so it fades in
 * over the left edge and out over the right, and fills the curve with a vertical gradient.
 */
#include "editor/SpectrumAnalyzer.h"

#include "editor/Style.h"
#include "widgets/IComponentData.h"

namespace
{
// The input sits furthest back and the processed band in front: the input dimmed, the band
// before the engines plain, the band after them a pale accent.
constexpr float inputDarkening = 0.3f;
constexpr float processedSaturation = 0.35f;
constexpr juce::uint8 bottomAlpha = 0x40;
} // namespace

SpectrumAnalyzer::SpectrumAnalyzer (IComponentData& data, const int& index)
    : exl::SpectrumAnalyzerComponent (data.getSampleBuffer (index)),
      colour (colourForIndex (index))
{
}

juce::Colour SpectrumAnalyzer::colourForIndex (int index)
{
    switch (index)
    {
        // Darkening twice pushes the input view further back than a single step would.
        case 0: return palette::foreground.darker (inputDarkening).darker (inputDarkening);
        case 1: return palette::foreground;
        case 2: return palette::accent.withSaturation (processedSaturation);
        // Any other index falls back to red.
        default: return juce::Colours::red;
    }
}

float SpectrumAnalyzer::amplitudeScaleAt (float x)
{
    const auto width = (float) getWidth();

    if (x >= 0.0f && x < leftFadePixels)
        return x / leftFadePixels;

    if (x >= width)
        return 0.0f;

    if (x >= width - rightFadePixels)
        return juce::jlimit (0.0f, 1.0f, 1.0f - (x - (width - rightFadePixels)) / rightFadePixels);

    return 1.0f;
}

void SpectrumAnalyzer::fillSpectrum (juce::Graphics& g, const juce::Path& path)
{
    g.setGradientFill (juce::ColourGradient (colour, 0.0f, 0.0f,
                                             colour.withAlpha (bottomAlpha), 0.0f, (float) getHeight(),
                                             false));

    // Nothing is filled when there is no curve or nothing visible to paint into.
    if (! path.isEmpty() && ! g.getClipBounds().isEmpty())
        g.fillPath (path);
}
