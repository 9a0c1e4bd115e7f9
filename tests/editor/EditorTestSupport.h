#pragma once

#include "tests/widgets/PointerTestSupport.h"
#include "tests/widgets/WidgetTestSupport.h"
#include "editor/GuiStateModel.h"
#include "widgets/IComponentData.h"
#include "widgets/exl/ParameterValuesModel.h"
#include "widgets/exl/PopupHost.h"

#include <cstdlib>

namespace editor_test
{
/** Whether an X server is there to give components a desktop peer (tests run under xvfb-run). */
using pointer_test::haveDisplay;

/** Puts a component on the desktop and sends it real mouse presses and releases through its
    peer, so that every registered mouse listener sees them as a user's clicks would be seen. */
class DesktopMouse
{
public:
    explicit DesktopMouse (juce::Component& topLevel) : window (topLevel)
    {
        // A real pointer resting over the window would send moves of its own between ours.
        pointer_test::parkPointerAwayFrom (window.getScreenBounds());
        window.addToDesktop (0);
        window.setVisible (true);
    }

    ~DesktopMouse() { window.removeFromDesktop(); }

    void press (juce::Component& target, juce::Point<int> local, juce::ModifierKeys buttons)
    {
        send (target, local, buttons);
    }

    void release (juce::Component& target, juce::Point<int> local) { send (target, local, juce::ModifierKeys()); }

    void click (juce::Component& target, juce::Point<int> local, juce::ModifierKeys buttons)
    {
        press (target, local, buttons);
        release (target, local);
    }

    void move (juce::Component& target, juce::Point<int> local) { send (target, local, juce::ModifierKeys()); }

    /** Moves with the buttons held, as a drag does. */
    void drag (juce::Component& target, juce::Point<int> local, juce::ModifierKeys buttons) { send (target, local, buttons); }

private:
    void send (juce::Component& target, juce::Point<int> local, juce::ModifierKeys buttons)
    {
        auto* peer = window.getPeer();
        jassert (peer != nullptr);
        const auto inWindow = window.getLocalPoint (&target, local).toFloat();
        time += 200; // apart enough that no two clicks make a double click
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, inWindow, buttons,
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, time);
    }

    pointer_test::PointerLock pointerLock;
    juce::Component& window;
    juce::int64 time = juce::Time::currentTimeMillis();
};

/** Points HOME at a fresh folder for the test's life, so that the settings file of a test never
    touches the user's own. */
class TemporaryHome
{
public:
    TemporaryHome()
    {
        if (const auto* home = std::getenv ("HOME"))
            previous = home;
        folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                     .getNonexistentChildFile ("tollomar-editor-home", "", false);
        folder.createDirectory();
        setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
    }

    ~TemporaryHome()
    {
        if (previous.isNotEmpty())
            setenv ("HOME", previous.toRawUTF8(), 1);
        folder.deleteRecursively();
    }

    juce::File settingsFile() const { return GuiStateModel::settingsOptions().getDefaultFile(); }

    void storeScale (const juce::String& text) const
    {
        settingsFile().getParentDirectory().createDirectory();
        settingsFile().replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n  <VALUE name=\"scale\" val=\""
                                        + text + "\"/>\n</PROPERTIES>\n");
    }

    juce::String storedScale() const
    {
        juce::PropertiesFile file (settingsFile(), GuiStateModel::settingsOptions());
        return file.getValue ("scale");
    }

private:
    juce::File folder;
    juce::String previous;
};

/** What the editor gives its widgets, for widgets tested on their own: a few parameters, the
    values tree, a GUI state tree and a popup host on a 400 x 300 component. */
class FakeComponentData : public IComponentData
{
public:
    FakeComponentData()
    {
        hostComponent.setSize (400, 300);
        preGain = &owner.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "PreGain", 1 }, "Pre Gain",
                                                                           juce::NormalisableRange<float> (-24.0f, 24.0f), 0.0f));
        solo = &owner.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { "Solo", 1 }, "Solo", false));

        for (auto* parameter : owner.getParameters())
            values.addParameter (dynamic_cast<juce::RangedAudioParameter*> (parameter));
    }

    juce::RangedAudioParameter* getParameter (const juce::Identifier& id) override
    {
        for (auto* parameter : owner.getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
                if (ranged->getParameterID() == id.toString())
                    return ranged;
        return nullptr;
    }

    juce::ValueTree getParameterValuesTree() override { return values.getTree(); }
    juce::ValueTree getGuiStateTree() override { return guiState; }
    SampleBuffer& getSampleBuffer (const int&) override { std::abort(); } // no widget here reads one
    exl::IPopupHost& getPopupHost() override { return popupHost; }

    /** Brings the values tree up to date, as the values model's next tick would. */
    void tick() { values.timerCallback(); }

    widgets_test::ParameterOwner owner;
    juce::AudioParameterFloat* preGain = nullptr;
    juce::AudioParameterBool* solo = nullptr;
    exl::ParameterValuesModel values;
    juce::ValueTree guiState { "GuiStateModel" };
    juce::Component hostComponent;
    exl::PopupHost popupHost { hostComponent };
};

/** The colour of one pixel of a component's snapshot at its logical size. */
inline juce::Colour pixelOf (juce::Component& component, int x, int y)
{
    return component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f).getPixelAt (x, y);
}

/** How many pixels of two images of one size differ. */
inline int countDifferentPixels (const juce::Image& a, const juce::Image& b)
{
    int count = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            count += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;
    return count;
}
} // namespace editor_test
