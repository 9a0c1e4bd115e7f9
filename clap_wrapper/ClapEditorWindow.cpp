/*
 * Puts the processor's editor inside a component that a CLAP host embeds in its X11 window, and
 * converts between the host's physical pixels and the editor's own units. The host's absolute
 * scale is split in two: the peer applies its platform scale, and the editor gets a transform of
 * hostScale divided by that, so together they give hostScale. Two flags stop the window and its
 * child from resizing each other in a loop: followingEditor makes resized() leave the editor alone
 * while the window copies the editor's size, and resizingEditor makes childBoundsChanged() ignore
 * bounds the window set itself. When the editor resizes itself, its new physical size goes to the
 * host through the callback.
 */
#include "ClapEditorWindow.h"

namespace exl
{
ClapEditorWindow::ClapEditorWindow (juce::AudioProcessor& processor, ResizeRequest onEditorResizedIn)
    : onEditorResized (std::move (onEditorResizedIn))
{
    setOpaque (true);
    // createEditorIfNeeded may give null, in which case the window stays empty and hasEditor()
    // reports false.
    editor.reset (processor.createEditorIfNeeded());

    if (editor == nullptr)
        return;

    addAndMakeVisible (*editor);
    editor->setTopLeftPosition (0, 0);
    // Held during setSize so that the resized() it triggers does not push the window's size back
    // onto the editor.
    const juce::ScopedValueSetter<bool> following (followingEditor, true);
    // The editor's bounds are mapped through its transform, so a scaled editor gives a window of
    // its scaled size.
    setSize (getEditorAreaInWindow().getWidth(), getEditorAreaInWindow().getHeight());
}

ClapEditorWindow::~ClapEditorWindow()
{
    // The editor tells its processor it is going; it must go before the window's peer.
    editor.reset();
    // The peer is removed only after the editor is gone.
    removeFromDesktop();
}

void ClapEditorWindow::setHostScale (double scale)
{
    // Zero, negative and NaN scales all fall back to 1.
    hostScale = scale > 0.0 ? scale : 1.0;

    if (editor == nullptr)
        return;

    // The editor's logical bounds are read before the new transform and set again afterwards, so
    // only its scale changes. resizingEditor keeps this change from being reported to the host.
    const auto unscaledBounds = editor->getLocalBounds();
    {
        const juce::ScopedValueSetter<bool> resizing (resizingEditor, true);
        editor->setScaleFactor (static_cast<float> (getEditorScale()));
        editor->setBounds (unscaledBounds);
    }

    // The window then takes the editor's newly scaled area.
    const juce::ScopedValueSetter<bool> following (followingEditor, true);
    setSize (getEditorAreaInWindow().getWidth(), getEditorAreaInWindow().getHeight());
}

juce::Point<int> ClapEditorWindow::getPhysicalSize() const
{
    const auto scale = getPlatformScale();
    // Logical window size times platform scale; an 800-unit width at platform scale 1.5 gives 1200
    // pixels.
    return { juce::roundToInt (getWidth() * scale), juce::roundToInt (getHeight() * scale) };
}

bool ClapEditorWindow::isResizable() const
{
    return editor != nullptr && editor->isResizable();
}

bool ClapEditorWindow::adjustPhysicalSize (int& widthPx, int& heightPx) const
{
    if (! isResizable())
        return false;

    // Physical pixels per editor unit, which equals hostScale. For example, a request of 1000x700
    // at host scale 2 becomes 500x350 editor units.
    const auto toEditorUnits = getPlatformScale() * getEditorScale();
    auto width = juce::roundToInt (widthPx / toEditorUnits);
    auto height = juce::roundToInt (heightPx / toEditorUnits);

    if (auto* constrainer = editor->getConstrainer())
    {
        juce::Rectangle<int> bounds (0, 0, width, height);
        // The current bounds serve as the previous bounds, and only bottom and right count as
        // stretching, so the constrainer adjusts the size from the bottom-right corner.
        constrainer->checkBounds (bounds, editor->getLocalBounds(), {}, false, false, true, true);
        width = bounds.getWidth();
        height = bounds.getHeight();
    }

    // Converted back to physical pixels, so the result can differ from the request by rounding
    // even when there is no constrainer.
    widthPx = juce::roundToInt (width * toEditorUnits);
    heightPx = juce::roundToInt (height * toEditorUnits);
    return true;
}

bool ClapEditorWindow::setPhysicalSize (int widthPx, int heightPx)
{
    // A fixed-size editor accepts only the size it already has.
    if (! isResizable())
    {
        const auto current = getPhysicalSize();
        return current.x == widthPx && current.y == heightPx;
    }

    auto width = widthPx;
    auto height = heightPx;
    // The return value is not needed here because isResizable() has already been checked.
    adjustPhysicalSize (width, height);

    const auto scale = getPlatformScale();
    // The window's logical size is the physical size divided by the platform scale; resized() then
    // sizes the editor from it.
    setSize (juce::roundToInt (width / scale), juce::roundToInt (height / scale));
    return true;
}

bool ClapEditorWindow::attachToParent (unsigned long x11Window)
{
    if (x11Window == 0)
        return false;

    // The X11 window id becomes the native parent handle for the new peer.
    addToDesktop (0, reinterpret_cast<void*> (static_cast<uintptr_t> (x11Window)));
    // The peer may bring a display scale of its own: keep the host's absolute scale.
    setHostScale (hostScale);
    // Embedding counts as successful when a peer exists.
    return getPeer() != nullptr;
}

void ClapEditorWindow::paint (juce::Graphics& g)
{
    // The window is opaque, so it fills whatever the editor leaves uncovered.
    g.fillAll (juce::Colours::black);
}

void ClapEditorWindow::resized()
{
    // Skipped when there is no editor or when the window is only copying the editor's size.
    if (editor == nullptr || followingEditor)
        return;

    const juce::ScopedValueSetter<bool> resizing (resizingEditor, true);
    // The window's area is mapped into editor coordinates, which undoes the editor's scale; an
    // 800x600 window with editor scale 2 gives a 400x300 editor.
    editor->setBounds (editor->getLocalArea (this, getLocalBounds()).withPosition (0, 0));
}

void ClapEditorWindow::childBoundsChanged (juce::Component* child)
{
    // Only changes the editor makes on its own get through; changes that setHostScale or resized()
    // cause are filtered out by resizingEditor.
    if (child != editor.get() || resizingEditor)
        return;

    {
        const juce::ScopedValueSetter<bool> following (followingEditor, true);
        setSize (getEditorAreaInWindow().getWidth(), getEditorAreaInWindow().getHeight());
    }

    if (onEditorResized != nullptr)
    {
        // The host is told the window's new size in physical pixels.
        const auto size = getPhysicalSize();
        onEditorResized (size.x, size.y);
    }
}

double ClapEditorWindow::getPlatformScale() const
{
    // Before attachToParent there is no peer, so the platform scale is taken as 1.
    if (auto* peer = getPeer())
        return peer->getPlatformScaleFactor();

    return 1.0;
}

double ClapEditorWindow::getEditorScale() const
{
    // Dividing out the platform scale that the peer already applies leaves the editor with the
    // rest of the host's scale.
    return hostScale / getPlatformScale();
}

juce::Rectangle<int> ClapEditorWindow::getEditorAreaInWindow() const
{
    if (editor == nullptr)
        return {};

    // Includes the editor's scale transform, which is why the window sizes itself from this area
    // rather than from the editor's own bounds.
    return getLocalArea (editor.get(), editor->getLocalBounds());
}
} // namespace exl
