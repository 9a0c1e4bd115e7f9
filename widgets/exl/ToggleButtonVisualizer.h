#pragma once

#include "widgets/exl/ValueVisualizerBase.h"

namespace exl
{
/** A value visualizer for on/off values: any number other than exactly 0 is on, void is off.
    The default painter is a rounded box in the accent colour saying "On" or "Off".
*/
class ToggleButtonVisualizer : public ValueVisualizerBase
{
public:
    using ValueVisualizerBase::ValueVisualizerBase;

    void paintValue (juce::Graphics& g, juce::var value) override;

    /** Draws the state over the local bounds. */
    virtual void paintValue (juce::Graphics& g, bool on);

    /** Fill of the default box when off. */
    static const juce::Colour offColour;
};
} // namespace exl
