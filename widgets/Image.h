#pragma once

#include "widgets/SvgDrawable.h"

/** Shows one SVG drawing, scaled uniformly to fit the component and centred. Text that is null
    or does not parse shows nothing. */
class Image : public juce::Component
{
public:
    explicit Image (const char* svgText);
    ~Image() override;

    void paint (juce::Graphics& g) override;

    /** The drawing, or null. */
    juce::Drawable* getDrawable() const noexcept { return svg.drawable.get(); }

private:
    SvgDrawable svg;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Image)
};
