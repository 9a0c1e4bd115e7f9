#pragma once

#include "engine/DistortionEngineParameters.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class IComponentData;
class DistortionSlider;
class SliderLabel;

/** The lower area of one engine column: the X and Y knobs, placed diagonally (X high and Y low
    on the left side, the other way round on the right), each with its caption below it. The
    whole area is disabled while the side is switched off.
*/
class DistortionEngineSliders : public juce::Component
{
public:
    DistortionEngineSliders (IComponentData& data, const tollomar::DistortionEngineParameters& params);
    ~DistortionEngineSliders() override;

    void resized() override;

    const DistortionSlider& getSliderX() const;
    const DistortionSlider& getSliderY() const;
    const SliderLabel& getLabelX() const;
    const SliderLabel& getLabelY() const;

    /** Size of a caption box, pixels. */
    static constexpr int labelWidth = 80;
    static constexpr int labelHeight = 25;

private:
    struct Impl;
    std::unique_ptr<Impl> impl;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DistortionEngineSliders)
};
