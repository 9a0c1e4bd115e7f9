#pragma once

#include "widgets/AttachedSlider.h"

/** A large X or Y knob of an engine side: a dark shaded disc with a light marker that turns
    through 5 rad as the value goes from 0 to 1 (straight up at 0.5). Disabled, it shows no
    marker, so the value is hidden while the side is switched off.
*/
class DistortionSlider : public AttachedSlider
{
public:
    using AttachedSlider::AttachedSlider;

    using AttachedSlider::paintValue;
    void paintValue (juce::Graphics& g, float value) override;

    /** The marker's rotation (radians, clockwise from 12 o'clock) for a normalised value. */
    static float markerAngle (float value) noexcept { return value * 5.0f - 2.5f; }

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DistortionSlider)
};
