#pragma once

#include "blur/CachedBlur.h"
#include "widgets/SvgDrawable.h"

/** The artwork behind the lower part of the editor: an upside-down trapezoid continuing the
    band visualizer's window, filled with a light gradient and the plate artwork, a drip hanging
    from the centre of each X and Y knob of the two engine slider panels, blurred rim shading, and
    black outside the outline. Buffered to an image; takes no input. Message thread only.
*/
class Frontplate : public juce::Component
{
public:
    /** The plate, with the Left and Right engine slider panels (either may be null); a drip hangs
        from the centre of each panel's first two knobs (AttachedSlider children, the X and the Y
        knob). The panels must outlive the plate. */
    Frontplate (juce::Component* leftSliders, juce::Component* rightSliders);
    ~Frontplate() override;

    void paint (juce::Graphics& g) override;

    /** The plate's outline for a plate of the given size. */
    static juce::Path createOutline (int width, int height);

private:
    void drawDrips (juce::Graphics& g, juce::Component* sliders);

    SvgDrawable plateDrawable;
    blur::CachedBlur rimBlur;
    juce::Component* leftSliders;
    juce::Component* rightSliders;
    SvgDrawable dripDrawable;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Frontplate)
};
