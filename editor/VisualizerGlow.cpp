#include "editor/VisualizerGlow.h"

#include "blur/CachedBlur.h"
#include "editor/Style.h"
#include "widgets/exl/ValueTreeCallbacks.h"

namespace
{
constexpr int timerIntervalMs = 16;
constexpr float analyserMargin = 33.0f;
constexpr float glowOverhang = 30.0f;
constexpr float radiusPerHeight = 0.8f;
constexpr float darkerAmount = 0.5f;
constexpr juce::uint8 glowAlpha = 0xbf;
constexpr float ellipseHeightPerHeight = 0.4f;
} // namespace

struct VisualizerGlow::Impl
{
    explicit Impl (IComponentData& data) : guiStateCallbacks (data.getGuiStateTree()) {}

    exl::ValueTreeCallbacks guiStateCallbacks;
    float lowCut = 0.0f;
    float highCut = 0.0f;
    bool needsRebuild = false;
    juce::Image glowImage;
    // A handle of our own on the finished glow: it keeps those pixels alive whatever the blur
    // does with its images afterwards, so painting never reads freed or half-blurred memory.
    juce::Image blurredGlow;
    blur::CachedBlur glowBlur { 1 };
    int numberOfRebuilds = 0;
};

VisualizerGlow::VisualizerGlow (IComponentData& data) : impl (std::make_unique<Impl> (data))
{
    setInterceptsMouseClicks (false, false);
    impl->guiStateCallbacks.addCallback (
        "SplitterLowCut",
        [this] (juce::var value)
        {
            impl->lowCut = (float) (double) value;
            scheduleRebuild();
        },
        true);
    impl->guiStateCallbacks.addCallback (
        "SplitterHighCut",
        [this] (juce::var value)
        {
            impl->highCut = (float) (double) value;
            scheduleRebuild();
        },
        true);
}

VisualizerGlow::~VisualizerGlow() { stopTimer(); }

int VisualizerGlow::getNumberOfRebuilds() const noexcept { return impl->numberOfRebuilds; }

void VisualizerGlow::scheduleRebuild()
{
    impl->needsRebuild = true;

    // A running timer keeps its phase, so a band dragged without pause still rebuilds at most
    // once per tick.
    if (! isTimerRunning())
        startTimer (timerIntervalMs);
}

void VisualizerGlow::resized()
{
    impl->glowImage = juce::Image (juce::Image::ARGB, getWidth(), getHeight(), true, juce::SoftwareImageType());
    scheduleRebuild();
    impl->glowBlur.setRadius (juce::roundToInt (juce::jmax (1.0f, radiusPerHeight * (float) getHeight())));
    impl->glowBlur.markDirty();
}

void VisualizerGlow::timerCallback()
{
    // Nothing to do until the band or the size changes again, which starts the timer anew.
    stopTimer();

    if (! impl->needsRebuild || ! impl->glowImage.isValid())
        return;

    auto& image = impl->glowImage;
    image.clear (image.getBounds());

    const auto width = (float) getWidth();
    const auto height = (float) getHeight();
    const juce::NormalisableRange<float> xMapping (analyserMargin, analyserMargin + juce::jmax (0.0f, width - 2.0f * analyserMargin));
    const auto xLow = xMapping.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, impl->lowCut));
    const auto xHigh = xMapping.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, impl->highCut));

    {
        juce::Graphics g (image);
        g.setColour (palette::accent.darker (darkerAmount).withAlpha (glowAlpha));
        g.fillEllipse (xLow - glowOverhang, -0.5f * ellipseHeightPerHeight * height,
                       juce::jmax (0.0f, (xHigh + glowOverhang) - (xLow - glowOverhang)),
                       juce::jmax (0.0f, ellipseHeightPerHeight * height));
    }

    impl->blurredGlow = impl->glowBlur.render (image);
    impl->needsRebuild = false;
    ++impl->numberOfRebuilds;
    repaint();
}

void VisualizerGlow::paint (juce::Graphics& g)
{
    if (! impl->blurredGlow.isValid())
        return;

    g.setTiledImageFill (impl->blurredGlow, 0, 0, 1.0f);
    g.fillAll();
}
