#pragma once

#include "widgets/exl/IDragHandler.h"

#include <memory>

namespace exl
{
/** Turns the press, drag and release of one button on a component (and its nested children)
    into one drag handler per press.

    Subclasses decide what a press drags through createDragHandler. Presses and drags are ignored
    while the component is disabled; a release always ends the drag in progress, so that a
    control disabled during a drag still closes its change gesture.
*/
class DragArea : public juce::MouseListener
{
public:
    /** Attaches itself to the component, which must outlive it. */
    explicit DragArea (juce::Component& componentToAttachTo);

    ~DragArea() override;

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;

    /** The handler for a new press; null drags nothing. */
    virtual std::unique_ptr<IDragHandler> createDragHandler (const juce::MouseEvent& event);

    /** Whether a drag is in progress. */
    bool isDragging() const noexcept { return dragHandler != nullptr; }

protected:
    /** Stops listening and ends any drag in progress. Subclasses whose drag handlers use their
        own members call this from their destructor, while those members are still there.
    */
    void detach();

    juce::Component::SafePointer<juce::Component> component;

private:
    std::unique_ptr<IDragHandler> dragHandler;
    juce::Point<float> lastPosition;

    JUCE_DECLARE_NON_COPYABLE (DragArea)
};
} // namespace exl
