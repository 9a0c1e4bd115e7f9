#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class IComponentData;

/** The middle panel between the engine columns: the cut steepness boxes, the key-tracking
    switches and shift boxes, the static cut knobs (or, with key tracking on, the tracking offset
    and width knobs in their place), the gain and mix knobs, Solo and Bypass, and the product
    logo, whose left click opens the about panel above it. Every control but the logo has a
    tooltip. Its background is a dark trapezoid with a dot grid and an inner shadow.
*/
class GlobalControlsEditor : public juce::Component
{
public:
    explicit GlobalControlsEditor (IComponentData& data);
    ~GlobalControlsEditor() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** Makes the about panel's content when the logo is clicked. Until one is set the logo
        opens nothing.
    */
    using AboutContentFactory = std::function<std::unique_ptr<juce::Component> (IComponentData&)>;
    void setAboutContentFactory (AboutContentFactory factory);

    /** A child control by its parameter id ("SteepnessA", "Solo", ...), or the logo for "Logo";
        null for any other name.
    */
    juce::Component* getControl (const juce::String& name);

    /** Whether the about panel is open. */
    bool isAboutPanelOpen();

    /** The background outline for a panel of that size (pixels). */
    static juce::Path makePanelPath (int width, int height);

private:
    struct Impl;
    std::unique_ptr<Impl> impl;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GlobalControlsEditor)
};
