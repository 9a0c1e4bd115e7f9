#pragma once

#include "widgets/exl/IPopupHandle.h"
#include "widgets/exl/IPopupHost.h"

namespace exl
{
/** A handle on at most one popup of an IPopupHost: the host and the popup's id, never the popup.

    Every forwarded call first checks that the popup still exists, so a popup closed by the host
    or the user leaves no dangling reference. Destroying the client closes its popup (deferred).
    Message thread only; the host must outlive the client.
*/
class PopupClient : public IPopupHandle
{
public:
    /** A client without popup, on the given host (which may be null and be set later). */
    explicit PopupClient (IPopupHost* hostToUse = nullptr) noexcept;

    ~PopupClient() override;

    void setHost (IPopupHost* newHost) noexcept { host = newHost; }
    IPopupHost* getHost() const noexcept { return host; }

    /** The id of the popup this client refers to; 0 for none. */
    int getPopupId() const noexcept { return popupId; }

    /** Refers to a popup that the owner created on the host. */
    void setPopupId (int newPopupId) noexcept { popupId = newPopupId; }

    /** Creates a new popup on the host when there is a host and no popup is open.
        Returns whether a new popup was created.
    */
    bool createPopup();

    void setSize (int width, int height) override;

    /** Closes the popup (deferred); exists() is false from now on. */
    void destroy() override;

    /** Whether the popup is still open; forgets the id when the host has closed it. */
    bool exists() override;

    void show();
    void setContentComponent (std::unique_ptr<juce::Component>&& content);
    void setRelativeComponent (juce::Component& relative, bool withBackdrop);
    void setAlignment (PopupAlignment alignment);
    void setCloseCondition (PopupCloseCondition condition);

private:
    IPopupHost* host = nullptr;
    int popupId = 0;

    JUCE_DECLARE_NON_COPYABLE (PopupClient)
};
} // namespace exl
