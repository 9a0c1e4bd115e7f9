#pragma once

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace juce
{
// JUCE's own message-queue step (Linux); lets the tests run posted messages without a modal loop.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace widgets_test
{
/** The normalised value (the juce parameter classes hide getValue). */
inline float valueOf (const juce::AudioProcessorParameter& parameter) { return parameter.getValue(); }

/** Runs every message that is waiting on the message queue, then returns. */
inline void runPendingMessages()
{
    for (int guard = 0; guard < 10000 && juce::dispatchNextMessageOnSystemQueue (true); ++guard)
    {
    }
}
/** Runs the message loop for about the given time. */
inline void runFor (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;

    while (juce::Time::getMillisecondCounter() < end)
    {
        widgets_test::runPendingMessages();
        juce::Thread::sleep (1);
    }
}

/** A processor with no sound that only owns parameters, so that gestures have a home. */
class ParameterOwner : public juce::AudioProcessor
{
public:
    template <typename ParameterType>
    ParameterType& add (std::unique_ptr<ParameterType> parameter)
    {
        auto& result = *parameter;
        addParameter (parameter.release());
        return result;
    }

    const juce::String getName() const override { return "ParameterOwner"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}
};

/** What the host hears from one parameter, in order. */
class HostRecorder : private juce::AudioProcessorParameter::Listener
{
public:
    enum class Kind { begin, value, end };

    struct Event
    {
        Kind kind;
        float value;
    };

    explicit HostRecorder (juce::AudioProcessorParameter& parameterToWatch)
        : parameter (parameterToWatch)
    {
        parameter.addListener (this);
    }

    ~HostRecorder() override { parameter.removeListener (this); }

    int count (Kind kind) const
    {
        int n = 0;
        for (const auto& e : events)
            n += e.kind == kind ? 1 : 0;
        return n;
    }

    std::vector<float> values() const
    {
        std::vector<float> result;
        for (const auto& e : events)
            if (e.kind == Kind::value)
                result.push_back (e.value);
        return result;
    }

    /** The order of begins, values and ends, as a text like "b v e". */
    juce::String sequence() const
    {
        juce::StringArray parts;
        for (const auto& e : events)
            parts.add (e.kind == Kind::begin ? "b" : (e.kind == Kind::end ? "e" : "v"));
        return parts.joinIntoString (" ");
    }

    void clear() { events.clear(); }

    std::vector<Event> events;

private:
    void parameterValueChanged (int, float newValue) override { events.push_back ({ Kind::value, newValue }); }
    void parameterGestureChanged (int, bool starting) override
    {
        events.push_back ({ starting ? Kind::begin : Kind::end, 0.0f });
    }

    juce::AudioProcessorParameter& parameter;
};

/** A mouse event as the framework would deliver it to a listener of `component`. */
inline juce::MouseEvent makeMouseEvent (juce::Component& component,
                                        juce::Point<float> position,
                                        juce::ModifierKeys mods = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier),
                                        juce::Component* originator = nullptr)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(),
                             position,
                             mods,
                             juce::MouseInputSource::defaultPressure,
                             juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation,
                             juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY,
                             &component,
                             originator != nullptr ? originator : &component,
                             now,
                             position,
                             now,
                             1,
                             false);
}

inline juce::ModifierKeys withButton (int buttonFlags, int extraFlags = 0)
{
    return juce::ModifierKeys (buttonFlags | extraFlags);
}

/** Records the areas that a component and everything inside it ask to have repainted, as the
    window would receive them: it stands in as the component's cached image, which the framework
    tells of every repaint that passes through. The component owns it (the framework deletes a
    cached image with its component); make one with RepaintRecorder::attachTo. The component and
    the children whose repaints are watched must be visible.
*/
class RepaintRecorder : public juce::CachedComponentImage
{
public:
    static RepaintRecorder& attachTo (juce::Component& component)
    {
        auto* recorder = new RepaintRecorder (component);
        component.setCachedComponentImage (recorder);
        recorder->clear();
        return *recorder;
    }

    /** Whether the repaints asked for since the last clear cover the whole area (in the
        recording component's coordinates). */
    bool covers (juce::Rectangle<int> area) const
    {
        juce::RectangleList<int> asked;
        for (const auto& r : areas)
            asked.add (r);
        return ! area.isEmpty() && asked.containsRectangle (area);
    }

    /** Whether anything at all was repainted since the last clear. */
    bool any() const { return ! areas.empty(); }

    void clear() { areas.clear(); }

    std::vector<juce::Rectangle<int>> areas;

private:
    explicit RepaintRecorder (juce::Component& componentToWatch) : component (componentToWatch) {}

    void paint (juce::Graphics&) override {}
    bool invalidateAll() override
    {
        areas.push_back (component.getLocalBounds());
        return true;
    }
    bool invalidate (const juce::Rectangle<int>& area) override
    {
        areas.push_back (area);
        return true;
    }
    void releaseResources() override {}

    juce::Component& component;
};

/** Whether every channel of a colour (straight alpha, as read back from an image) lies within
    the tolerance of the expected one; says both when not.
*/
inline ::testing::AssertionResult colourNear (juce::Colour actual, juce::Colour expected, int tolerance)
{
    const auto off = [tolerance] (int a, int b) { return std::abs (a - b) > tolerance; };
    if (off (actual.getAlpha(), expected.getAlpha()) || off (actual.getRed(), expected.getRed())
        || off (actual.getGreen(), expected.getGreen()) || off (actual.getBlue(), expected.getBlue()))
        return ::testing::AssertionFailure() << "0x" << actual.toDisplayString (true) << " is not within " << tolerance
                                             << " of 0x" << expected.toDisplayString (true);
    return ::testing::AssertionSuccess();
}

/** Puts the display's real pointer back where it was when this was made: the pointer outlives
    the test (and its process), and a later test's windows may lie under it.
*/
struct PointerRestorer
{
    PointerRestorer() = default;
    ~PointerRestorer() { juce::Desktop::setMousePosition (saved); }

    juce::Point<int> saved = juce::Desktop::getMousePosition();

    JUCE_DECLARE_NON_COPYABLE (PointerRestorer)
};

/** Puts the display's real pointer on a point of a component whose window is on the desktop and
    hands that window the move, as the window system would: hover looks (isMouseOver) ask for
    the live pointer position. Succeeds only when the component then sees the pointer over it,
    so that a hover check is never made with the pointer elsewhere. Needs a display.
*/
inline ::testing::AssertionResult hoverOver (juce::Component& component, juce::Point<int> local)
{
    auto* peer = component.getPeer();
    if (peer == nullptr)
        return ::testing::AssertionFailure() << "the component is not on the desktop";

    const auto inWindow = peer->getComponent().getLocalPoint (&component, local).toFloat();
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        juce::Desktop::setMousePosition (component.localPointToGlobal (local));
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, inWindow, juce::ModifierKeys(),
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                juce::Time::currentTimeMillis());
        if (component.isMouseOver (true))
            return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "the pointer did not stay on the component";
}
} // namespace widgets_test
