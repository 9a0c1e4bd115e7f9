#include "widgets/exl/SpectrumAnalyzerComponent.h"

#include "engine/SampleBuffer.h"

#include <cmath>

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

    // The curve through the bins with every corner rounded as juce::Path::createPathWithRoundedCorners
    // rounds a polyline (the same points, in the same precision), built straight into a path that
    // keeps its storage from one paint to the next instead of a new polyline and a new rounded
    // copy of it on every paint.
    spectrumPath.clear();
    spectrumPath.startNewSubPath (0.0f, height);

    const juce::Point<float> origin (0.0f, height);
    juce::Point<float> before = origin, join = origin, lineEnd = origin;
    auto haveLine = false;

    // How far along a line of squared length lengthSquared its rounded corner starts: half of
    // it, unless the line is longer than two radii. Bins lie a few pixels apart, so nearly every
    // line is shorter than that and needs no square root.
    constexpr auto longestHalvedSquared = 4.0 * static_cast<double> (curveRoundingPixels) * static_cast<double> (curveRoundingPixels);
    const auto proportionWithin = [] (double lengthSquared)
    {
        return lengthSquared <= longestHalvedSquared ? 0.5 : static_cast<double> (curveRoundingPixels) / std::sqrt (lengthSquared);
    };
    const auto squaredLengthOf = [] (juce::Point<float> a, juce::Point<float> b)
    {
        const auto dx = static_cast<double> (a.x - b.x);
        const auto dy = static_cast<double> (a.y - b.y);
        return dx * dx + dy * dy;
    };

    for (const auto& point : analyzer.updateDisplay())
    {
        const auto x = point.position * width;
        const auto scale = amplitudeScaleAt (x);
        const juce::Point<float> end (x, (1.0f - scale * point.level) * height);

        if (haveLine)
        {
            // The previous line stops short of its corner, which a curve through the corner
            // replaces.
            if (const auto toCorner = squaredLengthOf (before, join); toCorner > 0.0)
            {
                const auto proportion = proportionWithin (toCorner);
                lineEnd = { static_cast<float> (join.x - (join.x - before.x) * proportion),
                            static_cast<float> (join.y - (join.y - before.y) * proportion) };
            }

            spectrumPath.lineTo (lineEnd);

            if (const auto fromCorner = squaredLengthOf (end, join); fromCorner > 0.0)
            {
                const auto proportion = proportionWithin (fromCorner);
                spectrumPath.quadraticTo (join, { static_cast<float> (join.x + (end.x - join.x) * proportion),
                                                  static_cast<float> (join.y + (end.y - join.y) * proportion) });
            }
        }

        before = join;
        join = end;
        lineEnd = end;
        haveLine = true;
    }

    if (haveLine)
        spectrumPath.lineTo (lineEnd);

    spectrumPath.lineTo (width, height);

    fillSpectrum (g, spectrumPath);
}

void SpectrumAnalyzerComponent::timerCallback()
{
    repaint();
}

} // namespace exl
