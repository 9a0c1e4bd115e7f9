/*
 * Keeps popups in a table of entries keyed by increasing ids, so the newest sorts last. Each entry
 * owns its content and optional backdrop, which become children of the host component. A mouse
 * listener on the host and all its descendants closes popups on presses and moves. show places
 * content against its relative component, clamped into the host. destroyPopup defers removal to
 * the message loop and checks that both the host component and this object still exist.
 */
#include "widgets/exl/PopupHost.h"

#include <algorithm>
#include <vector>

namespace exl
{
namespace
{
bool isPointerOver (const juce::MouseEvent& event, juce::Component& component)
{
    // The plain rectangle, not the component's hit test: a popup's transparent corners still
    // count as inside it.
    const auto position = event.getEventRelativeTo (&component).position;
    // Half-open bounds: with a width of 100, x = 100 is outside.
    return position.x >= 0.0f && position.y >= 0.0f
        && position.x < (float) component.getWidth() && position.y < (float) component.getHeight();
}

juce::Point<int> getPositionInAncestor (const juce::Component& component, const juce::Component* ancestor)
{
    juce::Point<int> position;

    // Sums each component's offset up to, but excluding, the ancestor. Example: a relative at (10,
    // 5) inside a panel at (40, 60) inside the host gives (50, 65).
    for (auto* c = &component; c != nullptr && c != ancestor; c = c->getParentComponent())
        position += c->getBoundsInParent().getPosition();

    return position;
}
} // namespace

class PopupHost::Impl : public juce::MouseListener
{
public:
    explicit Impl (juce::Component& host) : hostComponent (&host) {}

    void mouseDown (const juce::MouseEvent& event) override { closeOnPress (event); }
    void mouseMove (const juce::MouseEvent& event) override { closeOnMove (event); }

    void closeOnPress (const juce::MouseEvent& event)
    {
        std::vector<int> toClose;

        // Newest first: a press inside a popup keeps it and every older one, and closes only the
        // newer ones. A popup without content never stops the walk and is closed.
        for (auto it = popups.rbegin(); it != popups.rend(); ++it)
        {
            auto& entry = *it->second;

            if (entry.content != nullptr && isPointerOver (event, *entry.content))
                break;

            toClose.push_back (it->first);
        }

        // Ids are collected first and erased afterwards, because erasing during the walk would
        // invalidate the reverse iterator.
        erase (toClose);
    }

    void closeOnMove (const juce::MouseEvent& event)
    {
        std::vector<int> toClose;

        for (auto it = popups.rbegin(); it != popups.rend(); ++it)
        {
            auto& entry = *it->second;

            // Unlike presses, each onMouseLeave popup is judged on its own, so an inner one can
            // stay open while an older one closes.
            if (entry.closeCondition != PopupCloseCondition::onMouseLeave)
                continue;

            const auto overRelative = entry.relative != nullptr && isPointerOver (event, *entry.relative);
            const auto overContent = entry.content != nullptr && isPointerOver (event, *entry.content);

            if (! overRelative && ! overContent)
                toClose.push_back (it->first);
        }

        erase (toClose);
    }

    PopupEntry* find (int id) const
    {
        const auto it = popups.find (id);
        return it != popups.end() ? it->second.get() : nullptr;
    }

    // Takes the entry out of the table before destroying it, so that a content that asks the
    // host about its own popup while being destroyed finds it gone.
    void erase (int id)
    {
        const auto it = popups.find (id);

        if (it == popups.end())
            return;

        auto entry = std::move (it->second);
        popups.erase (it);
        entry.reset();
    }

    void erase (const std::vector<int>& ids)
    {
        for (const auto id : ids)
            erase (id);
    }

    void eraseAll()
    {
        while (! popups.empty())
            erase (std::prev (popups.end())->first);
    }

    void position (PopupEntry& entry)
    {
        auto* relative = entry.relative.get();

        if (relative == nullptr || entry.content == nullptr)
            return;

        // Example, below: host 400×300, relative at (50, 280) sized 100×20, popup 200×60. Then
        // centredX = 50 + (100 − 200) / 2 = 0 and wanted y = 300. y is clamped to 300 − 60 = 240,
        // so the popup overlaps the relative instead of leaving the host.
        const auto hostWidth = hostComponent->getWidth();
        const auto hostHeight = hostComponent->getHeight();
        const auto relativePosition = getPositionInAncestor (*relative, hostComponent);
        const auto relX = relativePosition.x;
        const auto relY = relativePosition.y;
        const auto relW = relative->getWidth();
        const auto relH = relative->getHeight();
        const auto width = entry.width;
        const auto height = entry.height;

        const auto centredX = relX + (relW - width) / 2;
        const auto centredY = relY + (relH - height) / 2;

        juce::Point<int> wanted;

        switch (entry.alignment)
        {
            case PopupAlignment::below:      wanted = { centredX, relY + relH }; break;
            case PopupAlignment::above:      wanted = { centredX, relY - height }; break;
            case PopupAlignment::topAligned: wanted = { centredX, relY }; break;
            case PopupAlignment::toRight:    wanted = { relX + relW, centredY }; break;
            case PopupAlignment::centred:
            default:                         wanted = { centredX, centredY }; break;
        }

        // When the popup is wider than the host, the range collapses to 0 and the size below is
        // cut to the host's.
        const auto x = juce::jlimit (0, std::max (0, hostWidth - width), wanted.x);
        const auto y = juce::jlimit (0, std::max (0, hostHeight - height), wanted.y);

        entry.content->setBounds (x, y, std::min (width, hostWidth), std::min (height, hostHeight));

        if (entry.backdrop != nullptr)
            entry.backdrop->setBounds (relX, relY, relW, relH);
    }

    std::map<int, std::unique_ptr<PopupEntry>> popups;
    // Only ever incremented and pre-incremented, so the first id is 1 and 0 never names a popup.
    int lastId = 0;
    juce::Component* hostComponent = nullptr;

    // Posted destructions hold a weak pointer to this, so that they do nothing once the host
    // object has gone, even if its component lives on.
    std::shared_ptr<Impl*> aliveToken = std::make_shared<Impl*> (this);
};

//==============================================================================
PopupHost::PopupHost (juce::Component& hostComponent)
    : impl (std::make_unique<Impl> (hostComponent))
{
    // true: events from every descendant, popup contents included, reach the listener.
    hostComponent.addMouseListener (impl.get(), true);
}

PopupHost::~PopupHost()
{
    // Popup contents may hold clients that call back into this host while they are destroyed:
    // close them all while every part of the host is still in place.
    impl->hostComponent->removeMouseListener (impl.get());
    impl->eraseAll();
    impl->aliveToken.reset();
}

int PopupHost::createPopup()
{
    const auto id = ++impl->lastId;
    impl->popups[id] = std::make_unique<PopupEntry>();
    return id;
}

bool PopupHost::exists (int id)
{
    return impl->find (id) != nullptr;
}

void PopupHost::setContentComponent (int id, std::unique_ptr<juce::Component>&& content)
{
    if (auto* entry = impl->find (id))
    {
        // Keep the old content alive until the new one is in place, then let it go.
        auto previous = std::move (entry->content);
        entry->content = std::move (content);
        previous.reset();
    }
}

void PopupHost::setRelativeComponent (int id, juce::Component& relative, bool withBackdrop)
{
    auto* entry = impl->find (id);

    if (entry == nullptr)
        return;

    entry->relative = &relative;

    // Each call with a backdrop makes a new one and replaces any previous one. It is visible and a
    // child at once, but gets bounds only when the popup is placed.
    if (withBackdrop)
    {
        auto backdrop = std::make_unique<juce::Component>();
        backdrop->setVisible (true);
        impl->hostComponent->addChildComponent (backdrop.get(), -1);
        entry->backdrop = std::move (backdrop);
    }
}

void PopupHost::setSize (int id, int width, int height)
{
    auto* entry = impl->find (id);

    if (entry == nullptr)
        return;

    // A negative size leaves that dimension unchanged, so -1 updates only the other one.
    if (width >= 0)
        entry->width = width;

    if (height >= 0)
        entry->height = height;

    if (entry->content != nullptr && entry->content->isVisible())
        impl->position (*entry);
}

void PopupHost::setAlignment (int id, PopupAlignment alignment)
{
    if (auto* entry = impl->find (id))
        entry->alignment = alignment;
}

void PopupHost::setCloseCondition (int id, PopupCloseCondition condition)
{
    if (auto* entry = impl->find (id))
        entry->closeCondition = condition;
}

void PopupHost::show (int id)
{
    auto* entry = impl->find (id);

    if (entry == nullptr || entry->content == nullptr)
        return;

    entry->content->setVisible (true);
    // Index -1 appends the content as the frontmost child, so it draws over earlier popups.
    impl->hostComponent->addChildComponent (entry->content.get(), -1);
    impl->position (*entry);
}

void PopupHost::destroyPopup (int id)
{
    // Posted rather than done now, so a content can ask to close its own popup from its own
    // handler without being deleted during that call.
    juce::Component::SafePointer<juce::Component> hostComponent (impl->hostComponent);
    std::weak_ptr<Impl*> host (impl->aliveToken);

    juce::MessageManager::callAsync ([hostComponent, host, id]
    {
        if (hostComponent == nullptr)
            return;

        if (const auto alive = host.lock())
            (*alive)->erase (id);
    });
}

void PopupHost::closePopupsOnPress (const juce::MouseEvent& event)
{
    impl->closeOnPress (event);
}

void PopupHost::closePopupsOnMove (const juce::MouseEvent& event)
{
    impl->closeOnMove (event);
}

juce::Component* PopupHost::getContentComponent (int id) const
{
    auto* entry = impl->find (id);
    return entry != nullptr ? entry->content.get() : nullptr;
}

juce::Component* PopupHost::getBackdropComponent (int id) const
{
    auto* entry = impl->find (id);
    return entry != nullptr ? entry->backdrop.get() : nullptr;
}

int PopupHost::getNumPopups() const
{
    return (int) impl->popups.size();
}
} // namespace exl
