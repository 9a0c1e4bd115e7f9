/*
 * Ties the toggle visualizer to one parameter through a click-to-flip listener and a
 * repaint-on-mouse listener; it also repaints whenever enablement changes.
 */
#include "widgets/AttachedToggleButton.h"

AttachedToggleButton::AttachedToggleButton (IComponentData& data, const juce::Identifier& id)
    : exl::ToggleButtonVisualizer (data.getParameterValuesTree(), id),
      toggleListener (*this, data.getParameter (id)),
      repaintListener (*this)
{
}

AttachedToggleButton::~AttachedToggleButton() = default;

void AttachedToggleButton::enablementChanged() { repaint(); }
