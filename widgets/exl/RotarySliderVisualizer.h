#pragma once

#include "widgets/exl/SliderVisualizerBase.h"

namespace exl
{
/** The kit's default knob: a shaded disc in the largest centred square, with a white dot that
    turns from -2.5 rad (value 0) through 12 o'clock (0.5) to +2.5 rad (value 1).
*/
class RotarySliderVisualizer : public SliderVisualizerBase
{
public:
    using SliderVisualizerBase::SliderVisualizerBase;
    using SliderVisualizerBase::paintValue;

    void paintValue (juce::Graphics& g, float value) override;

    /** Rotation of the pointer in radians, clockwise from 12 o'clock, for a normalised value. */
    static float pointerAngleRadians (float value) noexcept { return angleRangeRadians * value - angleRangeRadians / 2.0f; }

    /** Centre of the pointer dot for a normalised value in a component of the given size. */
    static juce::Point<float> pointerCentre (int width, int height, float value) noexcept;

    static constexpr float angleRangeRadians = 5.0f;
    static constexpr float pointerDiameter = 25.0f;
};
} // namespace exl
