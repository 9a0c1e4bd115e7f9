/*
 * Forwards popup calls to an IPopupHost by id. Each call is guarded with exists(), which also
 * clears a stale id once the host reports the popup gone. An id of 0 means no popup.
 */
#include "widgets/exl/PopupClient.h"

namespace exl
{
PopupClient::PopupClient (IPopupHost* hostToUse) noexcept
    : host (hostToUse)
{
}

PopupClient::~PopupClient()
{
    if (host != nullptr && popupId != 0 && host->exists (popupId))
        host->destroyPopup (popupId);
}

bool PopupClient::createPopup()
{
    // Refuses while a live popup is held, so one client never asks for two. A stale id is cleared
    // by exists() and then replaced.
    if (host == nullptr || exists())
        return false;

    popupId = host->createPopup();
    return true;
}

bool PopupClient::exists()
{
    if (host == nullptr || popupId == 0)
        return false;

    if (host->exists (popupId))
        return true;

    popupId = 0;
    return false;
}

void PopupClient::setSize (int width, int height)
{
    if (exists())
        host->setSize (popupId, width, height);
}

void PopupClient::destroy()
{
    if (host == nullptr)
        return;

    if (exists())
        host->destroyPopup (popupId);

    // A deferring host such as PopupHost still lists the popup until its posted close runs.
    // Clearing the id here makes exists() false at once.
    popupId = 0;
}

void PopupClient::show()
{
    if (exists())
        host->show (popupId);
}

void PopupClient::setContentComponent (std::unique_ptr<juce::Component>&& content)
{
    if (exists())
        host->setContentComponent (popupId, std::move (content));
}

void PopupClient::setRelativeComponent (juce::Component& relative, bool withBackdrop)
{
    if (exists())
        host->setRelativeComponent (popupId, relative, withBackdrop);
}

void PopupClient::setAlignment (PopupAlignment alignment)
{
    if (exists())
        host->setAlignment (popupId, alignment);
}

void PopupClient::setCloseCondition (PopupCloseCondition condition)
{
    if (exists())
        host->setCloseCondition (popupId, condition);
}
} // namespace exl
