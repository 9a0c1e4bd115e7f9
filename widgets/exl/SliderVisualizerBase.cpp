/*
 * Converts a var value through double to float for the float painter.
 */
#include "widgets/exl/SliderVisualizerBase.h"

namespace exl
{
void SliderVisualizerBase::paintValue (juce::Graphics& g, juce::var value)
{
    paintValue (g, (float) static_cast<double> (value));
}
} // namespace exl
