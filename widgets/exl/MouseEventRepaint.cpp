/*
 * Listens to the component and its nested children, and repaints the component on each of their
 * mouse events.
 */
#include "widgets/exl/MouseEventRepaint.h"

namespace exl
{
MouseEventRepaint::MouseEventRepaint (juce::Component& componentToRepaint)
    : component (&componentToRepaint)
{
    componentToRepaint.addMouseListener (this, true);
}

MouseEventRepaint::~MouseEventRepaint()
{
    if (component != nullptr)
        component->removeMouseListener (this);
}

void MouseEventRepaint::repaintComponent()
{
    // Null once the component has been deleted.
    if (component != nullptr)
        component->repaint();
}
} // namespace exl
