/*
 * Keeps the latest value of one tree property and repaints with it, drawing through the subclass's
 * paintValue.
 */
#include "widgets/exl/ValueVisualizerBase.h"

namespace exl
{
ValueVisualizerBase::ValueVisualizerBase (juce::ValueTree tree, const juce::Identifier& property)
    : callbacks (std::move (tree))
{
    // callNow fills currentValue before the first paint.
    callbacks.addCallback (property, [this] (juce::var newValue)
    {
        currentValue = std::move (newValue);
        repaint();
    }, true);
}

ValueVisualizerBase::~ValueVisualizerBase() = default;

void ValueVisualizerBase::paint (juce::Graphics& g)
{
    paintValue (g, currentValue);
}
} // namespace exl
