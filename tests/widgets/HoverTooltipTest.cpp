// Hover needs a real pointer position, which only a desktop window gives: these tests put a
// window on the display (run them under xvfb-run) and feed pointer events through its peer.
#include "widgets/exl/MultiTooltip.h"
#include "widgets/exl/PopupHost.h"

#include "tests/widgets/PointerTestSupport.h"

#include <gtest/gtest.h>

using pointer_test::Checks;
using pointer_test::runFor;
using pointer_test::runUndisturbed;
using pointer_test::runUntil;

namespace
{
/** How long the pointer must rest on a widget before its tooltip opens, in ms. */
constexpr double restTimeMs = 500.0;

/** How far a measured rest may stray from it: the message loop and the timer thread of a
    loaded machine answer late, never early. */
constexpr double restEarlyMs = 25.0;
constexpr double restLateMs = 200.0;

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

/** One attempt: a window with a tooltip on its target, and the display's pointer over it. */
struct HoverScene
{
    HoverScene()
    {
        tooltips->add (window.target, "Gain");
        // The pointer source sends no move for a position it already had: start elsewhere.
        pointer.moveTo (outside);
    }

    bool shown() const { return window.getNumPopups() > 0; }

    /** Waits for the tooltip; returns the time from the last move to its opening, in ms, or a
        negative number when it never opened. */
    double waitForTooltip()
    {
        if (! runUntil ([this] { return shown(); }))
            return -1.0;
        return juce::Time::getMillisecondCounterHiRes() - pointer.lastMoveMs();
    }

    /** Rests the pointer on the target until the tooltip opens; false (and a failed check)
        when it never does. */
    bool restOnTarget (Checks& check)
    {
        pointer.moveTo (onTarget);
        return check.expect (waitForTooltip() >= 0.0, "never shown");
    }

    /** Whether the tooltip stays away for longer than the rest time after the last move. */
    bool staysHidden()
    {
        runFor ((int) (restTimeMs + restLateMs));
        return ! shown();
    }

    static constexpr juce::Point<int> onTarget { 150, 115 };
    static constexpr juce::Point<int> outside { 350, 250 };

    Window window;
    pointer_test::Pointer pointer { window };
    std::unique_ptr<exl::MultiTooltip> tooltips = std::make_unique<exl::MultiTooltip>();
};

juce::String restText (double measuredMs)
{
    return "opened " + juce::String (measuredMs, 1) + " ms after the last move, not "
           + juce::String (restTimeMs) + " ms";
}

bool restTimeIsRight (double measuredMs)
{
    return measuredMs >= restTimeMs - restEarlyMs && measuredMs <= restTimeMs + restLateMs;
}
} // namespace

TEST (HoverTooltip, OpensBelowTheTargetHalfASecondAfterThePointerCameToRest)
{
    runUndisturbed ([] (Checks& check)
    {
        HoverScene scene;
        scene.pointer.moveTo (HoverScene::onTarget);
        const auto rest = scene.waitForTooltip();

        if (check.expect (rest >= 0.0, "never shown"))
        {
            check.expect (restTimeIsRight (rest), restText (rest));
            auto* content = scene.window.getContentComponent (1);
            check.expect (content != nullptr && content->getBounds() == juce::Rectangle<int> (75, 130, 150, 40),
                          "not a 150 x 40 popup centred below the target");
        }

        return scene.pointer.wasDisturbed();
    });
}

TEST (HoverTooltip, EveryMoveRestartsTheCountdown)
{
    runUndisturbed ([] (Checks& check)
    {
        HoverScene scene;

        for (int i = 0; i < 4; ++i)
        {
            scene.pointer.moveTo ({ 120 + i * 10, 115 });
            const auto moved = scene.pointer.lastMoveMs();
            runFor (300);
            // Only meaningful while less than the rest time has passed since the move.
            if (juce::Time::getMillisecondCounterHiRes() - moved < restTimeMs - restEarlyMs)
                check.expect (! scene.shown(), "shown between moves " + juce::String (i));
        }

        const auto rest = scene.waitForTooltip();
        check.expect (rest >= 0.0 && restTimeIsRight (rest), restText (rest));
        return scene.pointer.wasDisturbed();
    });
}

namespace
{
struct DisarmCase
{
    const char* name;
    bool wheel;
};

void PrintTo (const DisarmCase& c, std::ostream* os) { *os << c.name; }

struct Disarming : ::testing::TestWithParam<DisarmCase> {};
} // namespace

TEST_P (Disarming, SuppressesTheTooltipUntilThePointerLeavesAndReturns)
{
    const auto wheel = GetParam().wheel;

    runUndisturbed ([wheel] (Checks& check)
    {
        HoverScene scene;
        scene.pointer.moveTo (HoverScene::onTarget);

        if (wheel)
        {
            scene.pointer.wheel (HoverScene::onTarget);
        }
        else
        {
            scene.pointer.press (HoverScene::onTarget);
            scene.pointer.release (HoverScene::onTarget);
        }

        scene.pointer.moveTo ({ 160, 115 }); // still on the target: the countdown restarts
        check.expect (scene.staysHidden(), "shown although disarmed");

        scene.pointer.moveTo (HoverScene::outside); // leaving re-arms it
        scene.pointer.moveTo (HoverScene::onTarget);
        const auto rest = scene.waitForTooltip();
        check.expect (rest >= 0.0, "not shown again after the pointer left and came back");
        return scene.pointer.wasDisturbed();
    });
}

INSTANTIATE_TEST_SUITE_P (PressAndWheel, Disarming,
                          ::testing::Values (DisarmCase { "press", false }, DisarmCase { "wheel", true }),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST (HoverTooltip, LeavingBeforeTheTimeShowsNothing)
{
    runUndisturbed ([] (Checks& check)
    {
        HoverScene scene;
        scene.pointer.moveTo (HoverScene::onTarget);
        scene.pointer.moveTo (HoverScene::outside);
        check.expect (scene.staysHidden(), "shown after the pointer left");
        return scene.pointer.wasDisturbed();
    });
}

TEST (HoverTooltip, StaysOverItselfClosesWhenThePointerLeavesBothAndOpensAgainOnReturn)
{
    runUndisturbed ([] (Checks& check)
    {
        HoverScene scene;
        if (! scene.restOnTarget (check))
            return scene.pointer.wasDisturbed();

        scene.pointer.moveTo ({ 150, 150 }); // onto the tooltip, off the target
        check.expect (scene.shown(), "closed when the pointer moved onto it");

        scene.pointer.moveTo (HoverScene::outside); // elsewhere in the window
        check.expect (! scene.shown(), "still open after the pointer left both");

        // Showing disarmed it; the leave armed it again.
        scene.pointer.moveTo (HoverScene::onTarget);
        const auto rest = scene.waitForTooltip();
        check.expect (rest >= 0.0 && restTimeIsRight (rest), "on return: " + restText (rest));
        return scene.pointer.wasDisturbed();
    });
}

TEST (HoverTooltip, APressOutsideItClosesIt)
{
    runUndisturbed ([] (Checks& check)
    {
        HoverScene scene;
        if (! scene.restOnTarget (check))
            return scene.pointer.wasDisturbed();

        scene.pointer.press (HoverScene::onTarget); // a press on the target itself
        check.expect (! scene.shown(), "still open after the press");
        scene.pointer.release (HoverScene::onTarget);
        return scene.pointer.wasDisturbed();
    });
}

TEST (HoverTooltip, DestroyingThePanelsTooltipsClosesTheirPopupThroughTheHost)
{
    runUndisturbed ([] (Checks& check)
    {
        HoverScene scene;
        if (! scene.restOnTarget (check))
            return scene.pointer.wasDisturbed();

        scene.tooltips.reset();
        check.expect (scene.shown(), "closed at once instead of on the message loop");
        runFor (20);
        check.expect (! scene.shown(), "still open after the message loop ran");
        return scene.pointer.wasDisturbed();
    });
}

TEST (HoverTooltipSize, IsAtLeast150ForShortTexts)
{
    EXPECT_EQ (exl::MouseHoverTooltip::popupWidthFor ("Gain"), 150);
    const auto longText = juce::String::repeatedString ("Wide ", 20);
    EXPECT_EQ (exl::MouseHoverTooltip::popupWidthFor (longText),
               (int) std::ceil (juce::Font (20.0f).getStringWidthFloat (longText)) + 50);
}
