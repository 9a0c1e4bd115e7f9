#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>

namespace exl
{
/** Where a popup sits against the component it belongs to (its relative component). */
enum class PopupAlignment : std::int32_t
{
    below = 0,      ///< centred horizontally, top edge on the relative component's bottom edge
    above = 1,      ///< centred horizontally, bottom edge on the relative component's top edge
    topAligned = 2, ///< centred horizontally, top edges aligned
    centred = 3,    ///< centred both ways (also the placement of any unknown value)
    toRight = 4     ///< left edge on the relative component's right edge, centred vertically
};

/** What closes a popup besides its client and its host's end. */
enum class PopupCloseCondition : std::int32_t
{
    onClickOutside = 0, ///< a press outside the popup
    onMouseLeave = 1    ///< also a pointer move outside both the popup and its relative component
};

/** A component that shows popups as its own children, addressed by integer ids.

    Operations on an id that names no popup are ignored. Message thread only.
*/
class IPopupHost
{
public:
    virtual ~IPopupHost() = default;

    /** Makes a new, empty popup and returns its id (ids start at 1 and are never reused). */
    virtual int createPopup() = 0;

    /** Whether the id names a popup that has not been closed. */
    virtual bool exists (int id) = 0;

    /** Gives the popup its content (owned by the host from now on; an older one is deleted). */
    virtual void setContentComponent (int id, std::unique_ptr<juce::Component>&& content) = 0;

    /** The component the popup is placed against. With a backdrop, an invisible component covers
        it while the popup is open, so that a press on it only closes the popup.
    */
    virtual void setRelativeComponent (int id, juce::Component& relative, bool withBackdrop) = 0;

    /** Size of the popup in pixels; a negative value keeps that dimension. */
    virtual void setSize (int id, int width, int height) = 0;

    virtual void setAlignment (int id, PopupAlignment alignment) = 0;

    virtual void setCloseCondition (int id, PopupCloseCondition condition) = 0;

    /** Shows the popup's content on top of the host's children and places it. */
    virtual void show (int id) = 0;

    /** Closes the popup later, on the message loop: safe from inside the popup's own handlers. */
    virtual void destroyPopup (int id) = 0;
};
} // namespace exl
