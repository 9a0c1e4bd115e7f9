#pragma once

#include "widgets/exl/IPopupHost.h"

#include <map>

namespace exl
{
/** Keeps popups as child components of one host component and closes them on mouse events.

    A press anywhere in the host closes, newest first, every popup up to the first one that
    contains the press; a pointer move closes the onMouseLeave popups it is outside of (and
    outside their relative components). Popups are placed against their relative component and
    kept inside the host.

    The host component must outlive this object (a component that derives from PopupHost and
    passes itself is the intended use; such a class sees juce::Component::setSize next to the
    popup's setSize and names the one it means). Message thread only.
*/
class PopupHost : public IPopupHost
{
public:
    /** Shows popups inside the given component and listens to its mouse events. */
    explicit PopupHost (juce::Component& hostComponent);

    /** Stops listening and closes every remaining popup while this object is still whole. */
    ~PopupHost() override;

    int createPopup() override;
    bool exists (int id) override;
    void setContentComponent (int id, std::unique_ptr<juce::Component>&& content) override;
    void setRelativeComponent (int id, juce::Component& relative, bool withBackdrop) override;
    void setSize (int id, int width, int height) override;
    void setAlignment (int id, PopupAlignment alignment) override;
    void setCloseCondition (int id, PopupCloseCondition condition) override;
    void show (int id) override;
    void destroyPopup (int id) override;

    /** What a press anywhere in the host does: closes, newest first, every popup up to the
        first one whose content contains the press. Called by the host's own mouse listener.
    */
    void closePopupsOnPress (const juce::MouseEvent& event);

    /** What a pointer move anywhere in the host does: closes every onMouseLeave popup that the
        pointer is outside of, and outside its relative component. Called by the host's own
        mouse listener.
    */
    void closePopupsOnMove (const juce::MouseEvent& event);

    /** The content of a popup, or null (for inspection; the host keeps ownership). */
    juce::Component* getContentComponent (int id) const;

    /** The invisible component laid over the popup's relative component, or null. */
    juce::Component* getBackdropComponent (int id) const;

    /** Number of open popups. */
    int getNumPopups() const;

private:
    struct PopupEntry
    {
        std::unique_ptr<juce::Component> content;
        int width = 0;
        int height = 0;
        PopupAlignment alignment = PopupAlignment::below;
        PopupCloseCondition closeCondition = PopupCloseCondition::onClickOutside;
        juce::WeakReference<juce::Component> relative;
        std::unique_ptr<juce::Component> backdrop; // destroyed first, the content last
    };

    class Impl;
    std::unique_ptr<Impl> impl;

    JUCE_DECLARE_NON_COPYABLE (PopupHost)
};
} // namespace exl
