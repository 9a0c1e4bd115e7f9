#pragma once

#include "widgets/exl/HorizontalSliderVisualizer.h"
#include "widgets/exl/ParameterSliderListener.h"
#include "widgets/exl/RotaryParameterDragHandler.h"
#include "widgets/exl/ValueTreeCallbacks.h"

class IComponentData;

/** A draggable cut marker of the band visualizer: a vertical line at the parameter's position
    across the slider's width, brightest in the middle.

    It takes the mouse only within grabDistancePixels of its line, so the two markers can lie on
    top of each other over the whole window. A horizontal drag moves the parameter (the marker
    follows the pointer when the slider is at least 250 px wide), ctrl drags five times finer, a
    middle press resets it; the wheel does nothing.
*/
class VisualizerSlider : public exl::HorizontalSliderVisualizer
{
public:
    /** A marker for the parameter `id`, which must exist. */
    VisualizerSlider (IComponentData& data, const juce::Identifier& id);
    ~VisualizerSlider() override;

    bool hitTest (int x, int y) override;

    using exl::HorizontalSliderVisualizer::paintValue;
    void paintValue (juce::Graphics& g, float value) override;

    /** The last normalised value (0..1) received from the values tree. */
    float getPosition() const noexcept { return position; }

    /** Pointer distance (pixels, exclusive) within which the marker takes the mouse. */
    static constexpr float grabDistancePixels = 20.0f;

private:
    class SliderListener : public exl::ParameterSliderListener<exl::RotaryParameterDragHandler<1>>
    {
    public:
        using ParameterSliderListener::ParameterSliderListener;

        // Markers sit over the spectrum, where a wheel step is more likely a scroll of the host.
        void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override {}
    };

    float xForValue (float value) const;

    SliderListener listener;
    exl::ValueTreeCallbacks callbacks;
    float position = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VisualizerSlider)
};
