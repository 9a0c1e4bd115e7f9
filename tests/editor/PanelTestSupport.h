#pragma once

#include "core/FrequencyRange.h"
#include "engine/BandSplitterParameters.h"
#include "engine/SampleBuffer.h"
#include "tests/widgets/PointerTestSupport.h"
#include "tests/widgets/WidgetTestSupport.h"
#include "widgets/IComponentData.h"
#include "widgets/exl/ParameterValuesModel.h"
#include "widgets/exl/PopupHost.h"

#include <map>

namespace panels_test
{
using widgets_test::HostRecorder;
using widgets_test::makeMouseEvent;
using widgets_test::runPendingMessages;
using widgets_test::valueOf;

/** The editor's logical size. */
constexpr int editorWidth = 1000;
constexpr int editorHeight = 520;

/** Stands in for the editor: a 1000 x 520 popup host that owns the 25 host parameters (with
    the product's ids, names, ranges and defaults), the values model, the GUI state tree and
    three sample buffers. Panels under test are added to it at their place in the window.
*/
struct ParameterStore
{
    widgets_test::ParameterOwner owner;
    std::map<juce::String, juce::RangedAudioParameter*> parameters;
};

// The parameters are a base so that they outlive the popups, which the popup host base deletes.
class FakeEditor : private ParameterStore,
                   public juce::Component,
                   public exl::PopupHost,
                   public IComponentData
{
public:
    FakeEditor()
        : exl::PopupHost (static_cast<juce::Component&> (*this))
    {
        const juce::NormalisableRange<float> unit (0.0f, 1.0f);
        const juce::NormalisableRange<float> tracking (-5000.0f, 5000.0f);
        const juce::NormalisableRange<float> gain (-20.0f, 20.0f);

        addFloat ("StaticA", "Low", frequencyRange, frequencyRange.convertFrom0to1 (0.35f));
        addFloat ("StaticB", "High", frequencyRange, frequencyRange.convertFrom0to1 (0.65f));
        addFloat ("TrackingOffset", "Offset", tracking, 0.0f);
        addFloat ("TrackingWidth", "Width", tracking, 1000.0f);
        addFloat ("Left_Mix", "Mix Left", unit, 1.0f);
        addFloat ("Left_X", "X Left", unit, 0.0f);
        addFloat ("Left_Y", "Y Left", unit, 0.0f);
        addFloat ("Right_Mix", "Mix Right", unit, 1.0f);
        addFloat ("Right_X", "X Right", unit, 0.0f);
        addFloat ("Right_Y", "Y Right", unit, 0.0f);
        addFloat ("PreGain", "Pre Gain", gain, 0.0f);
        addFloat ("PostGain", "Post Gain", gain, 0.0f);
        addFloat ("GlobalMix", "Mix", unit, 1.0f);
        addBool ("TrackingIsCentered", "Centered", true);
        addBool ("EnableKeyTracking", "MIDI", false);
        addBool ("Left_Enable", "Enable Left", true);
        addBool ("Right_Enable", "Enable Right", false);
        addBool ("Solo", "Solo", false);
        addBool ("Bypass", "Bypass", false);
        addChoice ("TrackingOctaveShift", "Octave Shift", shiftTexts (4), 4);
        addChoice ("TrackingSemitoneShift", "Semitone Shift", shiftTexts (12), 12);
        addChoice ("SteepnessA", "Low Frequency Steepness", tollomar::BandSplitterParameters::createSteepnessChoices(), 0);
        addChoice ("SteepnessB", "High Frequency Steepness", tollomar::BandSplitterParameters::createSteepnessChoices(), 0);
        addChoice ("Left_Type", "Type Left", typeNames(), 0);
        addChoice ("Right_Type", "Type Right", typeNames(), 0);

        for (auto& [id, parameter] : parameters)
            valuesModel.addParameter (parameter);

        juce::Component::setSize (editorWidth, editorHeight);
    }

    juce::RangedAudioParameter* getParameter (const juce::Identifier& id) override
    {
        const auto found = parameters.find (id.toString());
        return found != parameters.end() ? found->second : nullptr;
    }

    juce::RangedAudioParameter& parameter (const juce::String& id)
    {
        auto* found = getParameter (juce::Identifier (id));
        jassert (found != nullptr);
        return *found;
    }

    /** Sets a parameter's normalised value as a host would, then lets the values model see it. */
    void setFromHost (const juce::String& id, float normalisedValue)
    {
        parameter (id).setValueNotifyingHost (normalisedValue);
        tick();
    }

    /** One tick of the values model: every changed parameter reaches the values tree. */
    void tick() { valuesModel.timerCallback(); }

    juce::ValueTree getParameterValuesTree() override { return valuesModel.getTree(); }
    juce::ValueTree getGuiStateTree() override { return guiState; }
    SampleBuffer& getSampleBuffer (const int& index) override { return buffers[index == 1 || index == 2 ? index : 0]; }
    exl::IPopupHost& getPopupHost() override { return *this; }

    /** Removes the parameter (for the panels' handling of a missing one). */
    void removeParameter (const juce::String& id) { parameters.erase (id); }

    juce::ValueTree guiState { "GuiStateModel" };
    SampleBuffer buffers[3];

private:
    static juce::StringArray typeNames()
    {
        return { "Harsh", "Clip", "Fold", "Sample and Hold", "Decay", "Warble", "Crush", "Foil", "Drive", "Flutter",
                 "Smash", "Chaos", "Tune", "Chip", "Spin", "Muffler", "Math", "Fuzz Drive", "Crust", "Thunk" };
    }

    static juce::StringArray shiftTexts (int limit)
    {
        juce::StringArray texts;
        for (int i = -limit; i <= limit; ++i)
            texts.add (i >= 0 ? "+" + juce::String (i) : juce::String (i));
        return texts;
    }

    void addFloat (const juce::String& id, const juce::String& name, juce::NormalisableRange<float> range, float defaultValue)
    {
        parameters[id] = &owner.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { id, 1 }, name, range, defaultValue));
    }

    void addBool (const juce::String& id, const juce::String& name, bool defaultValue)
    {
        parameters[id] = &owner.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { id, 1 }, name, defaultValue));
    }

    void addChoice (const juce::String& id, const juce::String& name, const juce::StringArray& choices, int defaultIndex)
    {
        parameters[id] = &owner.add (std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { id, 1 }, name, choices, defaultIndex));
    }

    exl::ParameterValuesModel valuesModel;
};

/** Whether an X display is there to give windows a peer (CI runs the tests under Xvfb). */
inline bool hasDisplay() { return pointer_test::haveDisplay(); }

/** Puts a component on the desktop and feeds its peer mouse events as the window system would,
    so that they reach the component under the pointer, its mouse listeners and those of its
    parents (the popup host's among them). Needs a display.
*/
class MouseDriver
{
public:
    explicit MouseDriver (juce::Component& windowToDrive)
        : window (windowToDrive)
    {
        // Away from the top-left corner, where other tests put windows that follow the real
        // pointer: tests run in parallel on one display.
        if (const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
        {
            const auto area = display->totalArea;
            window.setTopLeftPosition (std::max (area.getX(), area.getRight() - window.getWidth()),
                                       std::max (area.getY(), area.getBottom() - window.getHeight()));
        }

        // A real pointer resting over the window would send moves of its own between ours.
        pointer_test::parkPointerAwayFrom (window.getScreenBounds());
        window.addToDesktop (0);
        window.setVisible (true);
    }

    ~MouseDriver() { window.removeFromDesktop(); }

    /** Moves the pointer (no button) to a position in window coordinates. */
    void move (juce::Point<float> position) { send (position, juce::ModifierKeys()); }

    void press (juce::Point<float> position, int buttons = juce::ModifierKeys::leftButtonModifier, int keys = 0)
    {
        send (position, juce::ModifierKeys (keys));
        send (position, juce::ModifierKeys (buttons | keys));
        held = buttons | keys;
    }

    void dragTo (juce::Point<float> position) { send (position, juce::ModifierKeys (held)); }

    void release (juce::Point<float> position)
    {
        send (position, juce::ModifierKeys (held & ~juce::ModifierKeys::allMouseButtonModifiers));
        held = 0;
    }

    void click (juce::Point<float> position, int buttons = juce::ModifierKeys::leftButtonModifier)
    {
        press (position, buttons);
        release (position);
    }

    /** The centre of a component, in window coordinates. */
    juce::Point<float> centreOf (const juce::Component& component) const
    {
        return window.getLocalPoint (&component, component.getLocalBounds().getCentre()).toFloat();
    }

private:
    void send (juce::Point<float> position, juce::ModifierKeys mods)
    {
        auto* peer = window.getPeer();
        jassert (peer != nullptr);
        time += 100;
        juce::ModifierKeys::currentModifiers = mods;
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position, mods,
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, time);
    }

    pointer_test::PointerLock pointerLock;
    juce::Component& window;
    int held = 0;
    juce::int64 time = juce::Time::currentTimeMillis();
};

/** The pixels of a component rendered off-screen at scale 1. */
inline juce::Image snapshotOf (juce::Component& component)
{
    return component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f);
}

/** Saves a snapshot as a PNG in the build folder (the test's working directory). */
inline juce::File saveSnapshot (const juce::Image& image, const juce::String& fileName)
{
    auto file = juce::File::getCurrentWorkingDirectory().getChildFile (fileName);
    file.deleteFile();
    juce::FileOutputStream stream (file);
    juce::PNGImageFormat().writeImageToStream (image, stream);
    return file;
}
} // namespace panels_test
