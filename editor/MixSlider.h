#pragma once

#include "blur/InnerShadow.h"
#include "widgets/AttachedSlider.h"

/** The dry/wet knob of one engine side: a light disc with an inner shadow and an accent arc that
    sweeps clockwise from the lower left as the mix rises, with a dot at its start. Disabled (its
    side switched off), the arc and dot turn dim.
*/
class MixSlider : public AttachedSlider
{
public:
    /** A knob on the Mix parameter `id`, which must exist. */
    MixSlider (IComponentData& data, const juce::Identifier& id);
    ~MixSlider() override;

    void resized() override;

    using AttachedSlider::paintValue;
    void paintValue (juce::Graphics& g, float value) override;

    /** The arc the knob draws for a normalised value at its current size. */
    juce::Path makeArc (float value) const;

    /** Angle of the arc's start (radians, clockwise from 12 o'clock) and its sweep at value 1. */
    static constexpr float startAngle = -2.5f;
    static constexpr float sweepAngle = 5.0f;

private:
    juce::Path outline;
    blur::InnerShadow shadow;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MixSlider)
};
