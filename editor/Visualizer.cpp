/*
 * Draws the band visualizer as a stack. The opaque background layer is drawn in paint, the three
 * spectrum views and the two cut sliders sit above it as children, and the note line and three
 * translucent layers (band, bottom fade, mask) are drawn in paintOverChildren. Each layer is a
 * VisualizerLayer wrapped around one of this class's paint methods. State arrives through two
 * ValueTreeCallbacks: the GUI-state tree supplies the cuts and the last note, and the parameter
 * tree supplies key tracking and both steepnesses, each written into Impl. Callbacks that change
 * the band's shape invalidate the band layer before repainting. A timer repaints only the analyser
 * area, and every x position derives from a height / 6 inset.
 */
#include "editor/Visualizer.h"

#include "core/FrequencyRange.h"
#include "editor/SpectrumAnalyzer.h"
#include "editor/Style.h"
#include "editor/VisualizerLayer.h"
#include "editor/VisualizerSlider.h"
#include "widgets/IComponentData.h"
#include "widgets/exl/ValueTreeCallbacks.h"

#include <cmath>

namespace
{
constexpr float cornerRadius = 25.0f;
// Steepness indexes run from 0 to 3, which gives four steps.
constexpr int highestSteepnessIndex = 3;
constexpr int maskMarginPixels = 2;
constexpr int bottomFadePixels = 6;
constexpr juce::uint8 bottomFadeAlpha = 0x80;
constexpr juce::uint8 bandTopAlpha = 0xbf;
constexpr juce::uint8 bandBottomAlpha = 0x40;
constexpr float backgroundDarkening = 0.4f;
constexpr double concertPitchHz = 440.0;
// Standard tuning: MIDI note 69 is 440 Hz.
constexpr int concertPitchNote = 69;

const juce::Identifier splitterLowCutId ("SplitterLowCut");
const juce::Identifier splitterHighCutId ("SplitterHighCut");
const juce::Identifier lastNoteId ("LastNote");
const juce::Identifier enableKeyTrackingId ("EnableKeyTracking");
const juce::Identifier steepnessAId ("SteepnessA");
const juce::Identifier steepnessBId ("SteepnessB");
const juce::Identifier staticAId ("StaticA");
const juce::Identifier staticBId ("StaticB");

int steepnessIndexOf (const juce::var& value)
{
    const auto v = juce::jlimit (0.0f, 1.0f, (float) (double) value);
    // Clamps the value to 0..1 and truncates 3·v. For example, 0.5 gives 1 and 0.99 gives 2; only
    // exactly 1 reaches 3.
    return (int) ((float) highestSteepnessIndex * v);
}

// R united with R moved by dx, as juce::Rectangle::getUnion does for non-empty rectangles;
// an empty band stays empty.
juce::Rectangle<float> widened (juce::Rectangle<float> r, float dx)
{
    if (r.getWidth() <= 0.0f || r.getHeight() <= 0.0f)
        return r;

    // The union grows the width by |dx| on the side dx points to. For example, x 100 and width 50
    // moved by −30 become x 70 and width 80.
    return r.getUnion (r.translated (dx, 0.0f));
}
} // namespace

struct Visualizer::Impl
{
    // The spectrum indexes 0, 1 and 2 match the order getSpectrum uses.
    Impl (IComponentData& data)
        : guiStateCallbacks (data.getGuiStateTree()),
          parameterCallbacks (data.getParameterValuesTree()),
          inputSpectrum (data, 0),
          bandSpectrum (data, 1),
          processedSpectrum (data, 2),
          staticASlider (data, staticAId),
          staticBSlider (data, staticBId)
    {
    }

    exl::ValueTreeCallbacks guiStateCallbacks;
    exl::ValueTreeCallbacks parameterCallbacks;
    SpectrumAnalyzer inputSpectrum;
    SpectrumAnalyzer bandSpectrum;
    SpectrumAnalyzer processedSpectrum;
    VisualizerSlider staticASlider;
    VisualizerSlider staticBSlider;
    int steepnessIndexA = 0;
    int steepnessIndexB = 0;
    bool keyTracking = false;
    float lowCut = 0.0f;
    float highCut = 0.0f;
    float noteFrequency = 0.0f;

    // What does not move with the spectra, each drawn once per band, steepness, size and scale.
    std::unique_ptr<VisualizerLayer> background, band, bottomFade, mask;
};

Visualizer::Visualizer (IComponentData& data)
    : impl (std::make_unique<Impl> (data))
{
    // The background fills every pixel black first: nothing behind the visualizer shows.
    setOpaque (true);

    // Each layer's lambda calls back into this component; Impl owns the layers, so they are
    // destroyed together with the component.
    impl->background = std::make_unique<VisualizerLayer> (VisualizerLayer::Kind::opaque,
                                                           [this] (juce::Graphics& g) { paintBackground (g); });
    impl->band = std::make_unique<VisualizerLayer> (VisualizerLayer::Kind::translucent,
                                                    [this] (juce::Graphics& g) { paintBand (g); });
    impl->bottomFade = std::make_unique<VisualizerLayer> (VisualizerLayer::Kind::translucent,
                                                          [this] (juce::Graphics& g) { paintBottomFade (g); });
    impl->mask = std::make_unique<VisualizerLayer> (VisualizerLayer::Kind::translucent,
                                                    [this] (juce::Graphics& g) { paintMask (g); });

    // Children are added in this order, so each one stacks above the one before: the processed
    // spectrum is above the input spectrum, and the sliders are on top.
    for (auto* child : std::initializer_list<juce::Component*> { &impl->inputSpectrum, &impl->bandSpectrum,
                                                                 &impl->processedSpectrum, &impl->staticASlider,
                                                                 &impl->staticBSlider })
        addAndMakeVisible (child);

    impl->guiStateCallbacks.addCallback (
        splitterLowCutId,
        [this] (juce::var value)
        {
            impl->lowCut = (float) (double) value;
            // Invalidating the band layer makes the next draw rerun paintBand instead of reusing
            // the cached band.
            impl->band->invalidate();
            repaint();
        },
        true);

    impl->guiStateCallbacks.addCallback (
        splitterHighCutId,
        [this] (juce::var value)
        {
            impl->highCut = (float) (double) value;
            impl->band->invalidate();
            repaint();
        },
        true);

    impl->guiStateCallbacks.addCallback (
        lastNoteId,
        [this] (juce::var value)
        {
            const auto note = (int) value;
            // Converts the note number to hertz in equal temperament. For example, note 81 gives
            // 880 Hz and note 57 gives 220 Hz.
            impl->noteFrequency = (float) (concertPitchHz * std::pow (2.0, (note - concertPitchNote) / 12.0));
            repaint();
        },
        true);

    impl->parameterCallbacks.addCallback (
        enableKeyTrackingId,
        [this] (juce::var value)
        {
            impl->keyTracking = (bool) value;
            // The cut markers are shown only while key tracking is off; the note line takes their
            // place.
            impl->staticASlider.setVisible (! impl->keyTracking);
            impl->staticBSlider.setVisible (! impl->keyTracking);
            repaint();
        },
        true);

    // A steepness reshapes the band's slanted sides.
    const auto followSteepness = [this] (int& steepnessIndex)
    {
        // The returned callback refers to a field inside Impl, which lives as long as this
        // component.
        return [this, &steepnessIndex] (juce::var value)
        {
            steepnessIndex = steepnessIndexOf (value);
            impl->band->invalidate();
            repaint();
        };
    };

    impl->parameterCallbacks.addCallback (steepnessAId, followSteepness (impl->steepnessIndexA), true);
    impl->parameterCallbacks.addCallback (steepnessBId, followSteepness (impl->steepnessIndexB), true);

    startTimer (repaintIntervalMs);
}

Visualizer::~Visualizer()
{
    // The timer stops before Impl is freed, so no tick can reach the destroyed children.
    stopTimer();
}

SpectrumAnalyzer& Visualizer::getSpectrum (int index)
{
    switch (index)
    {
        case 1: return impl->bandSpectrum;
        case 2: return impl->processedSpectrum;
        // Any index other than 1 or 2 returns the input spectrum.
        default: return impl->inputSpectrum;
    }
}

VisualizerSlider& Visualizer::getCutSlider (int index)
{
    // Only index 1 returns StaticB's marker; every other index returns StaticA's.
    return index == 1 ? impl->staticBSlider : impl->staticASlider;
}

void Visualizer::timerCallback()
{
    // Only the spectra move between two ticks, and they stay inside the analyser area; every
    // change that reaches beyond it (band, steepness, note line, size) repaints the whole window.
    repaint (impl->inputSpectrum.getBounds());
}

juce::Path Visualizer::makeAreaPath (int width, int height)
{
    return makeTrapezoidOutline (width, height);
}

void Visualizer::resized()
{
    const auto inset = getHeight() / 6;
    // Every child shares the analyser area. A component of 1000 x 200 gives (33, 0, 934, 200).
    const juce::Rectangle<int> analyserArea (inset, 0, std::max (0, getWidth() - 2 * inset), std::max (0, getHeight()));

    for (auto* child : getChildren())
        child->setBounds (analyserArea);
}

float Visualizer::xForPosition (float position) const
{
    // The analyser area's span [inset, inset + inner], as a linear range would map it.
    const auto inset = getHeight() / 6;
    const auto inner = std::max (0, getWidth() - 2 * inset);
    // For example, position 0.5 in a 1000 x 200 component gives 33 + 0.5 · 934 = 500.
    return (float) inset + juce::jlimit (0.0f, 1.0f, position) * (float) inner;
}

std::optional<float> Visualizer::getNoteLineX() const
{
    // A note below the lowest frequency shown has no place in the window: no line rather than
    // one at an undefined position.
    if (! impl->keyTracking || ! (impl->noteFrequency >= frequencyRange.start))
        return std::nullopt;

    // The clamp keeps a note above the range's end on the window's right edge.
    const auto position = juce::jlimit (0.0f, 1.0f, frequencyRange.convertTo0to1 (impl->noteFrequency));
    return xForPosition (position);
}

juce::Path Visualizer::makeBandPath() const
{
    const auto h = (float) getHeight();
    const auto inset = (float) (getHeight() / 6);
    // Ordering the two cuts keeps the band's width non-negative when the low cut lies above the
    // high cut.
    const auto lo = std::min (impl->lowCut, impl->highCut);
    const auto hi = std::max (impl->lowCut, impl->highCut);
    const auto x0 = xForPosition (lo);
    // Subtracting the inset leaves (hi − lo) · inner. For example, cuts of 0.25 and 0.75 at 1000 x
    // 200 give x0 266.5 and a width of 467.
    const auto bandWidth = xForPosition (hi - lo) - inset;

    // The rectangle starts at half height and is h tall, so its bottom lies half a height below
    // the component; only its bottom and sides are used.
    juce::Rectangle<float> r (x0, h / 2.0f, bandWidth, h);

    // Each cut leans its side out 30 px per step above its index. Index 0 leans 120 px and index 3
    // leans 30 px.
    if (impl->steepnessIndexA <= highestSteepnessIndex)
        for (int step = 0; step < highestSteepnessIndex + 1 - impl->steepnessIndexA; ++step)
            r = widened (r, -steepnessWideningPixels);

    if (impl->steepnessIndexB <= highestSteepnessIndex)
        for (int step = 0; step < highestSteepnessIndex + 1 - impl->steepnessIndexB; ++step)
            r = widened (r, steepnessWideningPixels);

    // The outline runs from the widened bottom-left, up to the band's top at half height, across,
    // and down to the widened bottom-right. Filling closes the path along the bottom, and drawing
    // clips whatever lies below the component.
    juce::Path band;
    band.startNewSubPath (r.getX(), r.getBottom());
    band.lineTo (x0, h / 2.0f);
    band.lineTo (x0 + bandWidth, h / 2.0f);
    band.lineTo (r.getRight(), r.getBottom());
    return band.createPathWithRoundedCorners (cornerRadius);
}

void Visualizer::paint (juce::Graphics& g)
{
    impl->background->draw (g, getWidth(), getHeight());
}

void Visualizer::paintOverChildren (juce::Graphics& g)
{
    // The note line is drawn fresh on every paint rather than cached, and the band then paints
    // over it.
    if (const auto noteX = getNoteLineX())
    {
        g.setColour (palette::foreground);
        g.drawLine (*noteX, 0.0f, *noteX, (float) getHeight());
    }

    // The mask is drawn last, so anything above that reaches outside the trapezoid is blacked out.
    impl->band->draw (g, getWidth(), getHeight());
    impl->bottomFade->draw (g, getWidth(), getHeight());
    impl->mask->draw (g, getWidth(), getHeight());
}

void Visualizer::paintBackground (juce::Graphics& g) const
{
    const auto h = (float) getHeight();

    g.fillAll (juce::Colours::black);
    // The gradient runs from the darker shade at the top to the plain control background at the
    // bottom.
    g.setGradientFill (juce::ColourGradient (palette::controlBackground.darker (backgroundDarkening), 0.0f, 0.0f,
                                             palette::controlBackground, 0.0f, h, false));
    g.fillPath (makeAreaPath (getWidth(), getHeight()));
}

void Visualizer::paintBand (juce::Graphics& g) const
{
    g.setGradientFill (juce::ColourGradient (palette::accent.withAlpha (bandTopAlpha), 0.0f, 0.0f,
                                             palette::accent.withAlpha (bandBottomAlpha), 0.0f, (float) getHeight(), false));
    g.fillPath (makeBandPath());
}

void Visualizer::paintBottomFade (juce::Graphics& g) const
{
    const auto h = getHeight();
    // The fade covers the last 6 px, or the whole height when the component is shorter than that.
    g.setGradientFill (juce::ColourGradient (juce::Colours::transparentBlack, 0.0f, (float) (h - std::min (bottomFadePixels, h)),
                                             juce::Colours::black.withAlpha (bottomFadeAlpha), 0.0f, (float) h, false));
    g.fillPath (makeAreaPath (getWidth(), h));
}

void Visualizer::paintMask (juce::Graphics& g) const
{
    const auto w = getWidth();
    const auto h = getHeight();

    auto mask = makeAreaPath (w, h);
    // Closing the trapezoid makes it a full contour, so the even-odd fill below can subtract it
    // from the rectangle.
    mask.closeSubPath();
    // The rectangle reaches 2 px beyond each edge of the component.
    mask.addRectangle ((float) -maskMarginPixels, (float) -maskMarginPixels,
                       (float) std::max (0, w + 2 * maskMarginPixels), (float) std::max (0, h + 2 * maskMarginPixels));
    // With even-odd filling, only the area between the rectangle and the trapezoid is painted
    // black.
    mask.setUsingNonZeroWinding (false);
    g.setColour (juce::Colours::black);
    g.fillPath (mask);
}
