/*
 * Lays out the X and Y knobs of one engine column, with a caption under each. The knobs sit
 * diagonally in the space left after the top and bottom reserves, and `side` chooses which knob is
 * high. A callback on the Enable parameter enables or disables the whole component. In JUCE,
 * children report disabled while their parent is disabled, so this greys out the knobs and the
 * captions together.
 */
#include "editor/DistortionEngineSliders.h"

#include "editor/DistortionSlider.h"
#include "editor/SliderLabel.h"
#include "widgets/IComponentData.h"
#include "widgets/exl/ValueTreeCallbacks.h"

namespace
{
// Kept free below the knobs; it has to fit each caption's gap plus its height (5 + 25).
constexpr int bottomReserve = 75;
constexpr int topReserve = 20;
constexpr int sideMargin = 10;
constexpr int knobGap = 5;
constexpr int labelGap = 5;
} // namespace

struct DistortionEngineSliders::Impl
{
    Impl (IComponentData& data, const tollomar::DistortionEngineParameters& params)
        : sliderX (data, params.x),
          labelX (data, params, true),
          sliderY (data, params.y),
          labelY (data, params, false),
          callbacks (data.getParameterValuesTree()),
          side ((int) params.side)
    {
    }

    DistortionSlider sliderX;
    SliderLabel labelX;
    DistortionSlider sliderY;
    SliderLabel labelY;
    exl::ValueTreeCallbacks callbacks;
    // 0 puts X high and Y low; any other value swaps them.
    int side;
};

DistortionEngineSliders::DistortionEngineSliders (IComponentData& data, const tollomar::DistortionEngineParameters& params)
    : impl (std::make_unique<Impl> (data, params))
{
    addAndMakeVisible (impl->sliderX);
    addAndMakeVisible (impl->labelX);
    addAndMakeVisible (impl->sliderY);
    addAndMakeVisible (impl->labelY);

    impl->callbacks.addCallback (
        params.enable,
        [this] (juce::var value)
        {
            // Disabling this parent is enough, because the knobs and the captions check their
            // parent's enablement.
            setEnabled ((bool) value);
            repaint();
        },
        true);
}

DistortionEngineSliders::~DistortionEngineSliders() = default;

const DistortionSlider& DistortionEngineSliders::getSliderX() const { return impl->sliderX; }
const DistortionSlider& DistortionEngineSliders::getSliderY() const { return impl->sliderY; }
const SliderLabel& DistortionEngineSliders::getLabelX() const { return impl->labelX; }
const SliderLabel& DistortionEngineSliders::getLabelY() const { return impl->labelY; }

// Worked numbers for 300 x 300, side 0: the area is y 20..225 (height 205). areaWidth=280 and
// knobWidth=(280-5)/2=137. X goes at (10,20) with size 137. Y goes at (153, 20+205-137=88). The
// captions go at (38,162) and (181,230).
void DistortionEngineSliders::resized()
{
    auto area = getLocalBounds();
    area.removeFromBottom (std::min (area.getHeight(), bottomReserve));
    area.removeFromTop (std::min (area.getHeight(), topReserve));

    const auto top = area.getY();
    const auto areaHeight = area.getHeight();
    // The width comes from the whole component, since the area has only been trimmed vertically.
    const auto areaWidth = std::max (0, getWidth() - 2 * sideMargin);
    const auto knobWidth = std::max (0, (areaWidth - knobGap) / 2);
    const auto leftSide = impl->side == 0;

    const auto widthX = std::min (areaWidth, knobWidth);
    // Each knob is square: its side is its width, capped by the area height, so a short area gives
    // smaller knobs.
    const auto heightX = std::min (areaHeight, widthX);
    impl->sliderX.setBounds (sideMargin, leftSide ? top : top + areaHeight - heightX, widthX, heightX);

    // Y gets at most what X left of the width. When the area is narrower than two knobs, Y shrinks
    // instead of overlapping X.
    const auto widthY = std::min (areaWidth - widthX, knobWidth);
    const auto heightY = std::min (areaHeight, widthY);
    impl->sliderY.setBounds (sideMargin + areaWidth - widthY, leftSide ? top + areaHeight - heightY : top, widthY, heightY);

    const auto placeLabel = [] (SliderLabel& label, juce::Rectangle<int> knob)
    {
        // The caption is centred on its knob and sits labelGap below it. When labelWidth is wider
        // than the knob, the caption overhangs both sides equally.
        label.setBounds (knob.getX() + (knob.getWidth() - labelWidth) / 2, knob.getBottom() + labelGap, labelWidth, labelHeight);
    };

    placeLabel (impl->labelX, impl->sliderX.getBounds());
    placeLabel (impl->labelY, impl->sliderY.getBounds());
}
