#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

namespace exl
{
/** The processor's editor inside the window a CLAP host embeds (X11): applies the host's scale
    and speaks the host's physical pixels. Message thread only. */
class ClapEditorWindow : public juce::Component
{
public:
    /** Called with the new physical size when the editor changes its own size. */
    using ResizeRequest = std::function<void (int widthPx, int heightPx)>;

    /** Creates the processor's editor; hasEditor() tells whether the processor gave one. */
    ClapEditorWindow (juce::AudioProcessor& processor, ResizeRequest onEditorResized);
    ~ClapEditorWindow() override;

    /** True when the processor made an editor. */
    bool hasEditor() const noexcept { return editor != nullptr; }

    /** Sets the host's absolute scale (physical pixels per editor unit, 1 = unscaled). */
    void setHostScale (double scale);

    /** The window size in physical pixels. */
    juce::Point<int> getPhysicalSize() const;

    /** True when the editor can be resized by the host. */
    bool isResizable() const;

    /** Moves a physical size to the nearest one the editor accepts; false when it is not resizable. */
    bool adjustPhysicalSize (int& widthPx, int& heightPx) const;

    /** Resizes the editor to a physical size; false when that size is not accepted. */
    bool setPhysicalSize (int widthPx, int heightPx);

    /** Embeds the window into the host's X11 window. */
    bool attachToParent (unsigned long x11Window);

    void paint (juce::Graphics& g) override;
    void resized() override;
    void childBoundsChanged (juce::Component* child) override;

private:
    double getPlatformScale() const;
    double getEditorScale() const;
    juce::Rectangle<int> getEditorAreaInWindow() const;

    std::unique_ptr<juce::AudioProcessorEditor> editor;
    ResizeRequest onEditorResized;
    double hostScale = 1.0;
    bool resizingEditor = false;
    bool followingEditor = false;
};
} // namespace exl
