#include "widgets/exl/MouseClickListener.h"

#include <cmath>

namespace exl
{
MouseClickListener::MouseClickListener (juce::Component& componentToAttachTo)
    : component (&componentToAttachTo)
{
    componentToAttachTo.addMouseListener (this, true);
}

MouseClickListener::~MouseClickListener()
{
    if (component != nullptr)
        component->removeMouseListener (this);
}

void MouseClickListener::mouseUp (const juce::MouseEvent& event)
{
    if (component == nullptr || ! component->isEnabled() || ! onClick)
        return;

    // A release over a nested child arrives in the child's coordinates.
    const auto position = event.getEventRelativeTo (component.getComponent()).position;

    // The local bounds and the component's hit test; unlike juce::Component::contains this
    // does not depend on the component being on screen.
    const auto inside = component->getLocalBounds().toFloat().contains (position)
                     && component->hitTest (juce::roundToInt (std::floor (position.x)), juce::roundToInt (std::floor (position.y)));

    if (inside)
        onClick (event.mods);
}
} // namespace exl
