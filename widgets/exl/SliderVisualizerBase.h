#pragma once

#include "widgets/exl/ValueVisualizerBase.h"

namespace exl
{
/** A value visualizer for continuous values: the value reaches the painter as a float (void is
    0, bools 0 or 1, text is parsed).
*/
class SliderVisualizerBase : public ValueVisualizerBase
{
public:
    using ValueVisualizerBase::ValueVisualizerBase;

    void paintValue (juce::Graphics& g, juce::var value) override;

    /** Draws the value (normally normalised, 0..1) over the local bounds. */
    virtual void paintValue (juce::Graphics& g, float value) = 0;
};
} // namespace exl
