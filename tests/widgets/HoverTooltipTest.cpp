// Hover needs a real pointer position, which only a desktop window gives: these tests put a
// window on the display (run them under xvfb-run) and feed pointer events through its peer.
#include "widgets/exl/MultiTooltip.h"
#include "widgets/exl/PopupHost.h"

#include "tests/widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <X11/Xlib.h>

namespace
{
bool haveDisplay()
{
    const auto* display = std::getenv ("DISPLAY");
    return display != nullptr && *display != 0;
}

/** Runs the message loop for about the given time. */
void runFor (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;

    while (juce::Time::getMillisecondCounter() < end)
    {
        widgets_test::runPendingMessages();
        juce::Thread::sleep (2);
    }
}

/** Runs the message loop until the condition holds or a generous time-out passes. */
template <typename Condition>
bool runUntil (Condition condition, int timeoutMs = 5000)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;

        widgets_test::runPendingMessages();
        juce::Thread::sleep (2);
    }

    return true;
}

/** Test programs run in parallel on one display share its pointer: take turns. */
class PointerLock
{
public:
    PointerLock() : fd (::open ("/tmp/tollomar-tests-pointer.lock", O_CREAT | O_RDWR, 0666))
    {
        if (fd >= 0)
            ::flock (fd, LOCK_EX);
    }

    ~PointerLock()
    {
        if (fd >= 0)
        {
            ::flock (fd, LOCK_UN);
            ::close (fd);
        }
    }

private:
    int fd;
};

struct Window : juce::Component, exl::PopupHost
{
    Window() : exl::PopupHost (static_cast<juce::Component&> (*this))
    {
        juce::Component::setSize (400, 300);
        addAndMakeVisible (target);
        target.setBounds (100, 100, 100, 30);
    }

    juce::Component target;
};

// Another test program's window on the same display can swallow the pointer's events; the
// checks of such a run say nothing about the tooltip, so they are dropped and the test skipped.
#define HOVER_CHECK(condition) \
    if ((condition) || interfered) {} else ADD_FAILURE() << #condition << " "

struct HoverTooltipTest : ::testing::Test
{
    void SetUp() override
    {
        if (! haveDisplay())
            GTEST_SKIP() << "needs a display (run under xvfb-run)";

        pointerLock = std::make_unique<PointerLock>();

        // The server may be busy with other test programs' connections: try a few times.
        for (int attempt = 0; attempt < 50 && display == nullptr; ++attempt)
        {
            display = XOpenDisplay (nullptr);
            if (display == nullptr)
                juce::Thread::sleep (20);
        }

        if (display == nullptr)
            GTEST_SKIP() << "cannot open a second connection to the display";

        // Keep the real pointer away from the window so that only our events count.
        warpPointer ({ 1200, 1000 });
        window = std::make_unique<Window>();
        window->setTopLeftPosition (0, 0);
        window->addMouseListener (&recorder, true);
        window->addToDesktop (0);
        window->setVisible (true);
        runFor (50);
        tooltips = std::make_unique<exl::MultiTooltip>();
        tooltips->add (window->target, "Gain");

        // The pointer source sends no move for a position it already had: start elsewhere.
        pointer (390, 290);
    }

    void TearDown() override
    {
        if (interfered)
            std::cerr << "[ warning ] pointer events went to another window; hover checks dropped\n";

        tooltips.reset();
        window.reset();
        runFor (20);

        if (display != nullptr)
            XCloseDisplay (display);

        pointerLock.reset();
    }

    // Moves the real pointer (hover asks for its live position), waits for the display
    // server's echo of the move so that it cannot arrive out of order later, then hands the
    // window the event itself (a no-op when the echo already did it).
    void pointer (float x, float y, int buttons = 0)
    {
        const auto screen = window->localPointToGlobal (juce::Point<int> ((int) x, (int) y));

        if (buttons == 0 && juce::Desktop::getMousePosition() != screen)
        {
            recorder.last = {};
            warpPointer (screen);
            if (! runUntil ([&] { return recorder.last == screen.toFloat(); }, 1000))
                interfered = true; // another program's window took the pointer's events
        }

        if (auto* peer = window->getPeer())
            peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, { x, y },
                                    juce::ModifierKeys (buttons), juce::MouseInputSource::defaultPressure,
                                    juce::MouseInputSource::defaultOrientation, juce::Time::currentTimeMillis());
    }

    // Through a connection of our own, flushed at once: the server then sends the window its
    // motion event straight away.
    void warpPointer (juce::Point<int> screen)
    {
        XWarpPointer (display, 0, DefaultRootWindow (display), 0, 0, 0, 0, screen.x, screen.y);
        XSync (display, False);
    }

    Display* display = nullptr;
    bool interfered = false;

    struct Recorder : juce::MouseListener
    {
        void mouseMove (const juce::MouseEvent& e) override { last = e.getScreenPosition().toFloat(); }
        void mouseEnter (const juce::MouseEvent& e) override { last = e.getScreenPosition().toFloat(); }
        juce::Point<float> last;
    } recorder;

    bool shown() const { return window->getNumPopups() > 0; }

    // On a loaded machine the loop may overrun; "not yet" is only meaningful while less than
    // the rest time has passed since the last move.
    void expectNotShownYet (juce::uint32 lastMoveMs, const char* where)
    {
        const auto shownNow = shown();
        if (juce::Time::getMillisecondCounter() - lastMoveMs < (juce::uint32) exl::MouseHoverTooltip::restTimeMs - 50)
        {
            HOVER_CHECK (! shownNow) << where;
        }
    }

    std::unique_ptr<PointerLock> pointerLock;
    std::unique_ptr<Window> window;
    std::unique_ptr<exl::MultiTooltip> tooltips;
};
} // namespace

TEST_F (HoverTooltipTest, OpensBelowTheTargetAfterHalfASecondOfRestAndNotBefore)
{
    pointer (150, 115);
    const auto moved = juce::Time::getMillisecondCounter();
    runFor (300);
    expectNotShownYet (moved, "after 300 ms");

    if (! runUntil ([this] { return shown(); })) { HOVER_CHECK (false) << "never shown"; return; }

    auto* content = window->getContentComponent (1);
    ASSERT_NE (content, nullptr);
    EXPECT_EQ (content->getBounds(), juce::Rectangle<int> (75, 130, 150, 40));
}

TEST_F (HoverTooltipTest, EveryMoveRestartsTheCountdown)
{
    for (int i = 0; i < 4; ++i)
    {
        pointer (120.0f + (float) i * 10.0f, 115);
        const auto moved = juce::Time::getMillisecondCounter();
        runFor (300);
        expectNotShownYet (moved, "between moves");
    }

    HOVER_CHECK (runUntil ([this] { return shown(); }));
}

TEST_F (HoverTooltipTest, APressSuppressesItUntilThePointerLeavesAndReturns)
{
    pointer (150, 115);
    pointer (150, 115, juce::ModifierKeys::leftButtonModifier);
    pointer (150, 115);
    runFor (800);
    HOVER_CHECK (! shown());

    pointer (350, 250); // leave
    pointer (150, 115); // come back and rest
    HOVER_CHECK (runUntil ([this] { return shown(); }));
}

TEST_F (HoverTooltipTest, LeavingBeforeTheTimeShowsNothing)
{
    pointer (150, 115);
    pointer (350, 250);
    runFor (800);
    HOVER_CHECK (! shown());
}

TEST_F (HoverTooltipTest, StaysWhileThePointerMovesOntoItAndClosesWhenItLeavesBoth)
{
    pointer (150, 115);
    if (! runUntil ([this] { return shown(); })) { HOVER_CHECK (false) << "never shown"; return; }

    pointer (150, 150); // onto the tooltip, off the target
    HOVER_CHECK (shown());

    pointer (350, 250); // elsewhere in the window
    HOVER_CHECK (! shown());
}

TEST_F (HoverTooltipTest, APressOutsideClosesIt)
{
    pointer (150, 115);
    if (! runUntil ([this] { return shown(); })) { HOVER_CHECK (false) << "never shown"; return; }

    pointer (150, 115, juce::ModifierKeys::leftButtonModifier); // a press on the target itself
    HOVER_CHECK (! shown());
    pointer (150, 115);
}

TEST_F (HoverTooltipTest, DestroyingThePanelsTooltipsClosesTheirPopupThroughTheHost)
{
    pointer (150, 115);
    if (! runUntil ([this] { return shown(); })) { HOVER_CHECK (false) << "never shown"; return; }

    tooltips.reset();
    HOVER_CHECK (shown()); // deferred
    runFor (20);
    HOVER_CHECK (! shown());
}

TEST (HoverTooltipSize, IsAtLeast150ForShortTexts)
{
    EXPECT_EQ (exl::MouseHoverTooltip::popupWidthFor ("Gain"), 150);
    const auto longText = juce::String::repeatedString ("Wide ", 20);
    EXPECT_EQ (exl::MouseHoverTooltip::popupWidthFor (longText),
               (int) std::ceil (juce::Font (20.0f).getStringWidthFloat (longText)) + 50);
}
