#pragma once

// Hover asks the framework for the pointer's live position, which only the display knows: these
// helpers put a window on the display (run the tests under xvfb-run), move the display's real
// pointer over it and feed the window's peer the matching events.

#include "tests/widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <iostream>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <X11/Xlib.h>

namespace pointer_test
{
inline bool haveDisplay()
{
    const auto* display = std::getenv ("DISPLAY");
    return display != nullptr && *display != 0;
}

using widgets_test::runFor;

/** Runs the message loop until the condition holds or the time-out passes. */
template <typename Condition>
bool runUntil (Condition condition, int timeoutMs = 3000)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;

        widgets_test::runPendingMessages();
        juce::Thread::sleep (1);
    }

    return true;
}

/** Test programs run in parallel on one display share its pointer: take turns. Held again
    within the program (a test with two windows), it is simply held longer. */
class PointerLock
{
public:
    PointerLock()
    {
        if (depth()++ == 0)
        {
            fd() = ::open ("/tmp/tollomar-tests-pointer.lock", O_CREAT | O_RDWR, 0666);
            if (fd() >= 0)
                ::flock (fd(), LOCK_EX);
        }
    }

    ~PointerLock()
    {
        if (--depth() == 0 && fd() >= 0)
        {
            ::flock (fd(), LOCK_UN);
            ::close (fd());
            fd() = -1;
        }
    }

    PointerLock (const PointerLock&) = delete;
    PointerLock& operator= (const PointerLock&) = delete;

private:
    static int& depth()
    {
        static int count = 0;
        return count;
    }

    static int& fd()
    {
        static int descriptor = -1;
        return descriptor;
    }
};

/** Moves the display's real pointer to the corner of the screen farthest from a window (screen
    coordinates), so that the window hears only the events a test hands its peer. */
inline void parkPointerAwayFrom (juce::Rectangle<int> window)
{
    auto* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return;

    const auto screenWidth = DisplayWidth (display, DefaultScreen (display));
    const auto screenHeight = DisplayHeight (display, DefaultScreen (display));
    const auto x = window.getCentreX() < screenWidth / 2 ? screenWidth - 1 : 0;
    const auto y = window.getCentreY() < screenHeight / 2 ? screenHeight - 1 : 0;
    XWarpPointer (display, 0, DefaultRootWindow (display), 0, 0, 0, 0, x, y);
    XSync (display, False);
    XCloseDisplay (display);
}

/** The display's pointer over one top-level window at the screen's top-left corner. While it
    lives it holds the pointer lock; it parks the pointer outside the window first, so that only
    the moves of the test reach it.
*/
class Pointer : private juce::MouseListener
{
public:
    /** Puts the window on the display; the window must fit in 1000 x 700. */
    explicit Pointer (juce::Component& windowToDrive) : window (windowToDrive)
    {
        // The server may be busy with other test programs' connections: try a few times.
        for (int attempt = 0; attempt < 50 && display == nullptr; ++attempt)
        {
            display = XOpenDisplay (nullptr);
            if (display == nullptr)
                juce::Thread::sleep (20);
        }

        if (display != nullptr)
            warp (parking);

        window.setTopLeftPosition (0, 0);
        window.addMouseListener (this, true);
        window.addToDesktop (0);
        window.setVisible (true);
        runFor (100);
    }

    ~Pointer() override
    {
        window.removeMouseListener (this);
        window.removeFromDesktop();
        runFor (20);

        if (display != nullptr)
            XCloseDisplay (display);
    }

    bool isUsable() const { return display != nullptr; }

    /** Moves the real pointer to a position in window coordinates (without buttons), waits for
        the display's echo of the move so that it cannot arrive out of order later, then hands
        the window the event itself (nothing new when the echo already did). */
    void moveTo (juce::Point<int> inWindow)
    {
        const auto screen = window.localPointToGlobal (inWindow);

        if (juce::Desktop::getMousePosition() != screen)
        {
            // A window the server has only just mapped may miss the first move: go once more.
            bool echoed = false;
            for (int attempt = 0; attempt < 2 && ! echoed; ++attempt)
            {
                if (attempt > 0)
                    warp (screen + juce::Point<int> (1, 1));
                lastSeen = {};
                warp (screen);
                echoed = runUntil ([&] { return lastSeen == screen.toFloat(); }, 500);
            }

            if (! echoed)
            {
                std::cerr << "[ pointer  ] no echo of the move to " << screen.toString() << "\n";
                disturbed = true; // another program's window took the pointer's events
            }
        }

        expected = screen;
        send (inWindow, juce::ModifierKeys());
    }

    /** A press, then (with release) the release, at the pointer's place. */
    void press (juce::Point<int> inWindow, int buttons = juce::ModifierKeys::leftButtonModifier)
    {
        send (inWindow, juce::ModifierKeys (buttons));
    }

    void release (juce::Point<int> inWindow) { send (inWindow, juce::ModifierKeys()); }

    /** One wheel notch up at the pointer's place. */
    void wheel (juce::Point<int> inWindow)
    {
        juce::MouseWheelDetails details {};
        details.deltaY = 1.0f;
        if (auto* peer = window.getPeer())
            peer->handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse, inWindow.toFloat(), nextTime(), details);
    }

    /** The time of the last move the window saw, from Time::getMillisecondCounterHiRes. */
    double lastMoveMs() const { return lastMoveTime; }

    /** Whether anything but the test moved the pointer or took its events. */
    bool wasDisturbed() const
    {
        if (! disturbed && display != nullptr && juce::Desktop::getMousePosition() != expected)
            std::cerr << "[ pointer  ] at " << juce::Desktop::getMousePosition().toString() << " instead of "
                      << expected.toString() << "\n";
        return disturbed || display == nullptr || juce::Desktop::getMousePosition() != expected;
    }

private:
    void warp (juce::Point<int> screen)
    {
        // Through a connection of our own, flushed at once: the server then sends the window
        // its motion event straight away.
        XWarpPointer (display, 0, DefaultRootWindow (display), 0, 0, 0, 0, screen.x, screen.y);
        XSync (display, False);
        expected = screen;
    }

    void send (juce::Point<int> inWindow, juce::ModifierKeys buttons)
    {
        if (auto* peer = window.getPeer())
            peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, inWindow.toFloat(), buttons,
                                    juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                    nextTime());
    }

    juce::int64 nextTime()
    {
        time += 300; // apart enough that no two clicks make a double click
        return time;
    }

    // The framework also sends moves of its own at the same place (when a component appears
    // under the pointer, say); only a change of place is a movement.
    void seen (const juce::MouseEvent& e)
    {
        const auto position = e.getScreenPosition().toFloat();
        if (position != lastSeen)
            lastMoveTime = juce::Time::getMillisecondCounterHiRes();
        lastSeen = position;
    }

    void mouseMove (const juce::MouseEvent& e) override { seen (e); }
    void mouseEnter (const juce::MouseEvent& e) override { seen (e); }

    static constexpr juce::Point<int> parking { 1200, 1000 };

    PointerLock lock;
    juce::Component& window;
    Display* display = nullptr;
    juce::Point<int> expected = parking;
    juce::Point<float> lastSeen;
    double lastMoveTime = 0.0;
    bool disturbed = false;
    juce::int64 time = juce::Time::currentTimeMillis();
};

/** The checks of one attempt of a pointer scenario: kept back until the attempt is known to
    have run with the pointer undisturbed. */
class Checks
{
public:
    /** Records a failure when ok is false; returns ok. */
    bool expect (bool ok, const juce::String& what)
    {
        if (! ok)
            failures.add (what);
        return ok;
    }

    juce::StringArray failures;
};

/** Runs a scenario (given the attempt's Checks, returning whether the pointer was disturbed)
    until one attempt runs undisturbed, and reports that attempt's failures. Should every attempt
    be disturbed, the test fails: a hover test never passes without having checked. */
inline void runUndisturbed (const std::function<bool (Checks&)>& scenario, int attempts = 4)
{
    if (! haveDisplay())
        GTEST_SKIP() << "needs a display (run under xvfb-run)";

    for (int attempt = 0; attempt < attempts; ++attempt)
    {
        Checks checks;

        if (! scenario (checks))
        {
            for (const auto& failure : checks.failures)
                ADD_FAILURE() << failure;
            return;
        }

        std::cerr << "[ retry    ] the display's pointer was disturbed; running the scenario again\n";
        runFor (200);
    }

    ADD_FAILURE() << "the display's pointer was disturbed in all " << attempts << " attempts: nothing was checked";
}
} // namespace pointer_test
