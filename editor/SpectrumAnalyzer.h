#pragma once

#include "widgets/exl/SpectrumAnalyzerComponent.h"

class IComponentData;

/** One of the band visualizer's three spectrum views: the averaged spectrum of one of the
    processor's sample buffers in its own colour, faded in over the left edge and out over the
    right one so that the curve meets the window's slanted sides softly.

    Its own timer is never started: the band visualizer repaints it with itself every 16 ms.
*/
class SpectrumAnalyzer : public exl::SpectrumAnalyzerComponent
{
public:
    /** Views sample buffer `index` (1 the band before the engines, 2 the band after them, any
        other the input), coloured by that index.
    */
    SpectrumAnalyzer (IComponentData& data, const int& index);

    /** The fill colour of the view of that sample buffer index. */
    static juce::Colour colourForIndex (int index);

    /** 0 at the left edge rising to 1 over leftFadePixels, 1 in the middle, falling to 0 over
        the last rightFadePixels; 0 at and beyond the right edge, where every bin at or above
        20 kHz lands.
    */
    float amplitudeScaleAt (float x) override;

    /** Fills from the view's colour at the top to a quarter of its opacity at the bottom. */
    void fillSpectrum (juce::Graphics& g, const juce::Path& path) override;

    juce::Colour getColour() const noexcept { return colour; }

    /** Width of the fade-in at the left edge, in pixels. */
    static constexpr float leftFadePixels = 25.0f;

    /** Width of the fade-out at the right edge, in pixels. */
    static constexpr float rightFadePixels = 10.0f;

private:
    juce::Colour colour;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SpectrumAnalyzer)
};
