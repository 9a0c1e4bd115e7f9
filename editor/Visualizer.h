#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <optional>

class IComponentData;
class SpectrumAnalyzer;
class VisualizerSlider;

/** The band visualizer at the top of the editor: inside one trapezoidal window, the spectra of
    the input, of the band before the engines and of the band after them; over them the band the
    middle band passes, its slanted sides widening as each cut's steepness falls; while key
    tracking is on the line of the last MIDI note, otherwise the two draggable cut markers of
    StaticA and StaticB. Everything outside the window is black.

    It repaints itself, and with it the spectrum views, every repaintIntervalMs.
*/
class Visualizer : public juce::Component,
                   private juce::Timer
{
public:
    explicit Visualizer (IComponentData& data);
    ~Visualizer() override;

    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    void resized() override;

    /** The window's outline for a component of that size (pixels): a trapezoid whose top edge
        is inset by height / 6 on each side, its corners rounded.
    */
    static juce::Path makeAreaPath (int width, int height);

    /** The three spectrum views (0 input, 1 band before the engines, 2 band after them). */
    SpectrumAnalyzer& getSpectrum (int index);

    /** The markers of StaticA (0) and StaticB (1). */
    VisualizerSlider& getCutSlider (int index);

    /** Horizontal pixel position of a position 0..1 in the frequency range. */
    float xForPosition (float position) const;

    /** Where the note line stands, or nothing when no line is drawn (key tracking off, or a
        note below the lowest frequency the window shows).
    */
    std::optional<float> getNoteLineX() const;

    /** The band's outline as painted, for the current band, steepnesses and size. */
    juce::Path makeBandPath() const;

    static constexpr int repaintIntervalMs = 16;

    /** How far each slanted side of the band leans out per missing steepness step, pixels. */
    static constexpr float steepnessWideningPixels = 30.0f;

private:
    void timerCallback() override;

    void paintBackground (juce::Graphics& g) const;
    void paintBand (juce::Graphics& g) const;
    void paintBottomFade (juce::Graphics& g) const;
    void paintMask (juce::Graphics& g) const;

    struct Impl;
    std::unique_ptr<Impl> impl;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Visualizer)
};
