#pragma once

#include "widgets/exl/SpectrumAnalyzer.h"

#include <juce_gui_basics/juce_gui_basics.h>

class SampleBuffer;

namespace exl
{

/** Paints the averaged spectrum of one SampleBuffer as a filled curve.

    The horizontal axis runs from 20 Hz to 20 kHz on the square-root frequency law, the vertical
    one over 80 dB (bottom edge -80 dB, top edge 0 dB); each bin shows its held peak. Subclasses
    shape the curve through amplitudeScaleAt() and choose the fill through fillSpectrum().

    The timer is not started here: an owner that does not repaint the component itself can start
    it to have it repaint on its own.
*/
class SpectrumAnalyzerComponent : public juce::Component,
                                  public juce::Timer
{
public:
    /** Starts analysing source on the shared thread; source must outlive this component. */
    explicit SpectrumAnalyzerComponent (SampleBuffer& source);
    ~SpectrumAnalyzerComponent() override;

    /** Returns the factor (normally 0..1) applied to the level drawn at x, in pixels from the
        left edge. The default draws every level unscaled.
    */
    virtual float amplitudeScaleAt (float x);

    /** Fills the spectrum's outline, already in component coordinates. The default is a vertical
        gradient from opaque red at the top to quarter-opaque red at the bottom.
    */
    virtual void fillSpectrum (juce::Graphics& g, const juce::Path& path);

    void paint (juce::Graphics& g) override;
    void timerCallback() override;

    /** Returns the analyser behind the display. */
    SpectrumAnalyzer& getAnalyzer() noexcept { return analyzer; }

    /** Corner radius (pixels) that smooths the curve between bins. */
    static constexpr float curveRoundingPixels = 50.0f;

private:
    SpectrumAnalyzer analyzer;
    juce::Path spectrumPath;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SpectrumAnalyzerComponent)
};

} // namespace exl
