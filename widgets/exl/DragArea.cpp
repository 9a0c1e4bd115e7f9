#include "widgets/exl/DragArea.h"

namespace exl
{
DragArea::DragArea (juce::Component& componentToAttachTo)
    : component (&componentToAttachTo)
{
    componentToAttachTo.addMouseListener (this, true);
}

DragArea::~DragArea()
{
    detach();
}

void DragArea::detach()
{
    if (component != nullptr)
        component->removeMouseListener (this);

    dragHandler.reset();
}

void DragArea::mouseDown (const juce::MouseEvent& event)
{
    if (component == nullptr || ! component->isEnabled())
        return;

    lastPosition = event.position;

    // The new handler is in place before the old one goes, so their gestures overlap and the
    // host sees one.
    auto previous = std::move (dragHandler);
    dragHandler = createDragHandler (event);
    previous.reset();
}

void DragArea::mouseDrag (const juce::MouseEvent& event)
{
    if (component == nullptr || ! component->isEnabled() || dragHandler == nullptr)
        return;

    dragHandler->drag (event, event.position - lastPosition);
    lastPosition = event.position;
}

void DragArea::mouseUp (const juce::MouseEvent&)
{
    // Also when disabled: a gesture begun at the press must reach its end.
    dragHandler.reset();
    lastPosition = {};
}

std::unique_ptr<IDragHandler> DragArea::createDragHandler (const juce::MouseEvent&)
{
    return nullptr;
}
} // namespace exl
