/*
 * Checks how the exl mouse listeners turn pointer events into parameter gestures, clicks and
 * repaints. The first part drives the drag handler, slider, wheel, toggle and click listeners with
 * hand-built events. The second part sends real events through a window's peer so they land on
 * children. A HostRecorder watches one parameter, and the tests check the tokens it records: every
 * accepted gesture opens with one "b", adds one "v" per value change and closes with one "e". The
 * last tests rebuild a destroyed listener's address as a counting listener, so they can check that
 * no event reaches a listener after it is destroyed.
 */
#include "widgets/exl/MouseClickListener.h"
#include "widgets/exl/MouseEventRepaint.h"
#include "widgets/exl/ParameterSliderListener.h"
#include "widgets/exl/ParameterToggleButtonListener.h"
#include "widgets/exl/RotaryParameterDragHandler.h"

#include "tests/widgets/PointerTestSupport.h"
#include "tests/widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <new>

using widgets_test::HostRecorder;
using widgets_test::makeMouseEvent;
using widgets_test::valueOf;
using widgets_test::withButton;

namespace
{
// Modifier flags kept as plain ints so the case tables below can store and combine them.
constexpr int left = juce::ModifierKeys::leftButtonModifier;
constexpr int right = juce::ModifierKeys::rightButtonModifier;
constexpr int middle = juce::ModifierKeys::middleButtonModifier;
constexpr int ctrl = juce::ModifierKeys::ctrlModifier;

// The owner is declared first, so it already exists when the reference members after it call add.
// Knob is 0..1 with default 0.3, choice has four options starting at index 0, and toggle starts
// false.
struct Parameters
{
    widgets_test::ParameterOwner owner;
    juce::AudioParameterFloat& knob = owner.add (std::make_unique<juce::AudioParameterFloat> (
        juce::ParameterID { "Knob", 1 }, "Knob", juce::NormalisableRange<float> (0.0f, 1.0f), 0.3f));
    juce::AudioParameterChoice& choice = owner.add (std::make_unique<juce::AudioParameterChoice> (
        juce::ParameterID { "Choice", 1 }, "Choice", juce::StringArray { "A", "B", "C", "D" }, 0));
    juce::AudioParameterBool& toggle = owner.add (std::make_unique<juce::AudioParameterBool> (
        juce::ParameterID { "Toggle", 1 }, "Toggle", false));
};

//==============================================================================
struct DragCase
{
    const char* name;
    // 1 drags horizontally, 2 vertically and 3 on both axes, as the cases below bear out; the
    // value becomes the handler's template argument.
    int axisMask;
    int width, height;
    // When false, the event carries no originator, and the travel no longer comes from the
    // component's size.
    bool withOriginator;
    juce::Point<float> delta;
    int extraModifiers;
    // Expected change in the knob's normalised value from a start of 0.5.
    float expectedChange;
};

// Travel is the relevant extent, but never less than 250 px, and moving up or right raises the
// value. For example, 100 px up on a 500 px tall component gives 100 / 500 = 0.2, and with ctrl it
// gives a fifth of that, 0.04. 25 px on a 100 px component gives 25 / 250 = 0.1. On both axes the
// change is (dx - dy) / travel, so (10, 10) cancels, and (50, -50) on 300x500 gives 100 / 500.
// With no originator the travel is 250 even at 1000 px wide.
const DragCase dragCases[] = {
    { "verticalUpOnATallComponent", 2, 40, 500, true, { 0.0f, -100.0f }, 0, 0.2f },
    { "verticalUpWithCtrl", 2, 40, 500, true, { 0.0f, -100.0f }, ctrl, 0.04f },
    { "shortComponentUsesTheMinimumTravel", 2, 100, 100, true, { 0.0f, -25.0f }, 0, 0.1f },
    { "downLowers", 2, 100, 100, true, { 0.0f, 25.0f }, 0, -0.1f },
    { "verticalIgnoresHorizontal", 2, 100, 100, true, { 50.0f, 0.0f }, 0, 0.0f },
    { "horizontalUsesTheWidth", 1, 1000, 20, true, { 100.0f, -40.0f }, 0, 0.1f },
    { "bothAxesRightAndDownCancel", 3, 100, 100, true, { 10.0f, 10.0f }, 0, 0.0f },
    { "bothAxesUseTheLargerExtent", 3, 300, 500, true, { 50.0f, -50.0f }, 0, 0.2f },
    { "noOriginatorMeans250", 1, 1000, 20, false, { 25.0f, 0.0f }, 0, 0.1f },
};

// Mixing in Parameters lets each test body name knob directly.
struct RotaryDrag : ::testing::TestWithParam<DragCase>, Parameters {};

template <int N>
void dragOnce (exl::IParameterGesture& gesture, const juce::MouseEvent& event, juce::Point<float> delta)
{
    // The axis mask is a template argument, so the handler is built here, once per call, for a
    // mask known at compile time.
    exl::RotaryParameterDragHandler<N> handler (gesture);
    handler.drag (event, delta);
}
} // namespace

TEST_P (RotaryDrag, FollowsTheTravelOfTheAxes)
{
    const auto& c = GetParam();
    juce::Component component;
    component.setSize (c.width, c.height);
    // Moved off its 0.3 default so that changes in both directions stay inside 0..1.
    knob.setValueNotifyingHost (0.5f);
    exl::ParameterHandler handler (&knob);

    const auto event = makeMouseEvent (component, { 10.0f, 10.0f }, withButton (left, c.extraModifiers));
    // Copies every field of the event but passes nullptr as the originator, for the cases where
    // withOriginator is false.
    const juce::MouseEvent withoutOriginator (event.source, event.position, event.mods, event.pressure, event.orientation,
                                              event.rotation, event.tiltX, event.tiltY, &component, nullptr, event.eventTime,
                                              event.mouseDownPosition, event.mouseDownTime, 1, false);
    const auto& used = c.withOriginator ? event : withoutOriginator;

    // Maps the runtime mask onto the three template instantiations; any mask other than 1 or 2
    // uses both axes.
    switch (c.axisMask)
    {
        case 1: dragOnce<1> (handler, used, c.delta); break;
        case 2: dragOnce<2> (handler, used, c.delta); break;
        default: dragOnce<3> (handler, used, c.delta); break;
    }

    EXPECT_NEAR (valueOf (knob), 0.5f + c.expectedChange, 1.0e-6f);
}

INSTANTIATE_TEST_SUITE_P (Cases, RotaryDrag, ::testing::ValuesIn (dragCases),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

//==============================================================================
namespace
{
struct SliderListenerTest : ::testing::Test, Parameters
{
    SliderListenerTest()
    {
        slider.setSize (100, 100);
        slider.addAndMakeVisible (child);
        child.setBounds (10, 10, 20, 20);
    }

    // An event on the slider at (x, y), with mods turned into button modifiers by withButton.
    juce::MouseEvent at (float x, float y, int mods = left) { return makeMouseEvent (slider, { x, y }, withButton (mods)); }

    // Declared before the listener, so the slider exists while the listener is built and outlives
    // it.
    juce::Component slider, child;
    using Listener = exl::ParameterSliderListener<exl::RotaryParameterDragHandler<2>>;
    // A vertical slider listener on the knob, which starts at its default of 0.3.
    std::unique_ptr<Listener> listener = std::make_unique<Listener> (slider, &knob);
    // Attached last, so it records only what each test does and nothing from setup.
    HostRecorder host { knob };
};
} // namespace

TEST_F (SliderListenerTest, ADragIsOneGestureOfIncrementalDeltas)
{
    listener->mouseDown (at (50, 50));
    EXPECT_EQ (host.sequence(), "b");

    // On the 100 px slider the travel is 250 px, so 25 px up adds 0.1; 0.3 plus two steps gives
    // 0.5.
    listener->mouseDrag (at (50, 25)); // +0.1
    listener->mouseDrag (at (50, 0));  // +0.1 more, measured from the last event
    EXPECT_NEAR (valueOf (knob), 0.5f, 1.0e-6f);

    listener->mouseUp (at (50, 0));
    // One gesture per press: each drag reports one value, and the release closes the gesture.
    EXPECT_EQ (host.sequence(), "b v v e");
}

TEST_F (SliderListenerTest, ClampsAtTheEndsAndReversesWithoutDeadZone)
{
    listener->mouseDown (at (50, 50));
    // 550 px up would add 2.2; the value clamps at 1.0.
    listener->mouseDrag (at (50, -500)); // far past the top
    EXPECT_FLOAT_EQ (valueOf (knob), 1.0f);

    listener->mouseDrag (at (50, -475)); // back down 25 px
    // The overshoot past the top is not stored: 25 px down from the last event gives 1.0 - 0.1 at
    // once.
    EXPECT_NEAR (valueOf (knob), 0.9f, 1.0e-6f);
    listener->mouseUp (at (50, -475));
}

TEST_F (SliderListenerTest, OnlyTheLeftButtonDragsAndARightPressEndsADrag)
{
    listener->mouseDown (at (50, 50));
    // A right press during a left drag closes the gesture and starts nothing new.
    listener->mouseDown (at (50, 50, right));
    EXPECT_EQ (host.sequence(), "b e");
    EXPECT_FALSE (listener->isDragging());

    listener->mouseDrag (at (50, 0, right));
    listener->mouseUp (at (50, 0, right));
    // With no drag in progress, right-button drags and releases produce nothing.
    EXPECT_EQ (host.sequence(), "b e");
}

TEST_F (SliderListenerTest, APressOnAChildDragsTheSlider)
{
    // The event's component and originator are both the child, a 20x20 component, so the travel is
    // max(250, 20) = 250.
    const auto onChild = makeMouseEvent (child, { 5.0f, 5.0f }, withButton (left), &child);
    listener->mouseDown (onChild);
    // withNewPosition keeps the press data, yet the 25 px delta from (5, 5) still adds only 0.1:
    // 0.3 becomes 0.4.
    listener->mouseDrag (onChild.withNewPosition (juce::Point<float> (5.0f, -20.0f)));
    listener->mouseUp (onChild);
    EXPECT_NEAR (valueOf (knob), 0.3f + 0.1f, 1.0e-6f);
    EXPECT_EQ (host.sequence(), "b v e");
}

TEST_F (SliderListenerTest, MiddleButtonResetsEvenWhenDisabledWhileALeftDragDoesNothing)
{
    // Moved away from the default so the reset is visible; host.clear drops this change from the
    // record.
    knob.setValueNotifyingHost (0.9f);
    slider.setEnabled (false);
    host.clear();

    listener->mouseDown (at (50, 50));
    listener->mouseDrag (at (50, 0));
    listener->mouseUp (at (50, 0));
    EXPECT_EQ (host.sequence(), "");

    listener->mouseDown (at (50, 50, middle));
    // A middle press on a disabled slider still runs a full gesture that restores the 0.3 default.
    EXPECT_EQ (host.sequence(), "b v e");
    EXPECT_FLOAT_EQ (valueOf (knob), 0.3f);
}

TEST_F (SliderListenerTest, DisablingDuringADragStillEndsTheGestureAtTheRelease)
{
    listener->mouseDown (at (50, 50));
    slider.setEnabled (false);
    // The drag after disabling changes nothing, but the release still closes the gesture begun
    // earlier.
    listener->mouseDrag (at (50, 0));
    listener->mouseUp (at (50, 0));

    EXPECT_EQ (host.sequence(), "b e");
    EXPECT_FALSE (listener->isDragging());
}

TEST_F (SliderListenerTest, AnAncestorDisabledCountsAsDisabled)
{
    juce::Component parent;
    parent.addAndMakeVisible (slider);
    // The slider's own enabled flag stays true; only its parent's changes.
    parent.setEnabled (false);

    listener->mouseDown (at (50, 50));
    EXPECT_EQ (host.sequence(), "");
    // Detaches the slider before the local parent goes out of scope, since the slider is a fixture
    // member that lives longer.
    parent.removeChildComponent (&slider);
}

TEST_F (SliderListenerTest, DestroyingTheListenerMidDragEndsTheGesture)
{
    listener->mouseDown (at (50, 50));
    // The listener's destruction alone closes the open gesture.
    listener.reset();
    EXPECT_EQ (host.sequence(), "b e");
}

namespace
{
struct WheelCase
{
    const char* name;
    bool onChoice;
    // Normalised value set before the recorder attaches.
    float startNormalised;
    float deltaX, deltaY;
    int modifiers;
    float expected;
};

// Each wheel event is one notch of 0.05, whatever its size: -0.2 moves down as far as -1 does.
// Ctrl makes the notch 0.01. A purely horizontal move with negative deltaX steps up. Values clamp
// at 0 and 1. On the four-option choice, 1/3 is index 1, and a notch moves exactly one option (to
// 2/3 or to 0) with or without ctrl.
const WheelCase wheelCases[] = {
    { "continuousUp", false, 0.5f, 0.0f, 1.0f, 0, 0.55f },
    { "continuousDown", false, 0.5f, 0.0f, -0.2f, 0, 0.45f },
    { "continuousUpWithCtrl", false, 0.5f, 0.0f, 1.0f, ctrl, 0.51f },
    { "continuousDownWithCtrl", false, 0.5f, 0.0f, -1.0f, ctrl, 0.49f },
    { "horizontalOnlyStepsUp", false, 0.5f, -1.0f, 0.0f, 0, 0.55f },
    { "clampsAtTheTop", false, 0.98f, 0.0f, 1.0f, 0, 1.0f },
    { "clampsAtTheBottom", false, 0.02f, 0.0f, -1.0f, 0, 0.0f },
    { "choiceUpOneOption", true, 1.0f / 3.0f, 0.0f, 1.0f, 0, 2.0f / 3.0f },
    { "choiceUpOneOptionEvenWithCtrl", true, 1.0f / 3.0f, 0.0f, 1.0f, ctrl, 2.0f / 3.0f },
    { "choiceDownOneOption", true, 1.0f / 3.0f, 0.0f, -1.0f, 0, 0.0f },
};

struct Wheel : ::testing::TestWithParam<WheelCase>, Parameters {};
} // namespace

TEST_P (Wheel, StepsByANotchInOneGestureEvenWhenDisabled)
{
    const auto& c = GetParam();
    // The cast gives the conditional a common type, since choice and knob are different parameter
    // classes.
    juce::RangedAudioParameter& parameter = c.onChoice ? static_cast<juce::RangedAudioParameter&> (choice) : knob;
    juce::Component slider;
    slider.setSize (50, 50);
    // Disabled on purpose: the wheel still acts on a disabled slider.
    slider.setEnabled (false);
    exl::ParameterSliderListener<exl::RotaryParameterDragHandler<3>> listener (slider, &parameter);
    parameter.setValueNotifyingHost (c.startNormalised);
    // Attached after the start value is set, so the one recorded value is the wheel's.
    HostRecorder host (parameter);

    juce::MouseWheelDetails wheel {};
    wheel.deltaX = c.deltaX;
    wheel.deltaY = c.deltaY;
    listener.mouseWheelMove (makeMouseEvent (slider, { 1.0f, 1.0f }, juce::ModifierKeys (c.modifiers)), wheel);

    EXPECT_EQ (host.sequence(), "b v e");
    ASSERT_EQ (host.values().size(), 1u);
    EXPECT_NEAR (host.values()[0], c.expected, 1.0e-6f);
}

INSTANTIATE_TEST_SUITE_P (Cases, Wheel, ::testing::ValuesIn (wheelCases),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

TEST (WheelDisabled, DoesNothing)
{
    Parameters p;
    juce::Component slider;
    exl::ParameterSliderListener<exl::RotaryParameterDragHandler<1>> listener (slider, &p.knob);
    // With the wheel switched off, even a wheel event produces no gesture at all.
    listener.setWheelEnabled (false);
    HostRecorder host (p.knob);

    listener.mouseWheelMove (makeMouseEvent (slider, {}), juce::MouseWheelDetails {});
    EXPECT_EQ (host.sequence(), "");
}

//==============================================================================
namespace
{
struct ToggleCase
{
    const char* name;
    float start;
    int mods;
    bool enabled;
    const char* expectedSequence;
    float expected;
};

// A start of exactly 0.5 counts as off and flips to on. A right-button release and a disabled
// button both leave the value alone and record nothing.
const ToggleCase toggleCases[] = {
    { "offBecomesOn", 0.0f, left, true, "b v e", 1.0f },
    { "onBecomesOff", 1.0f, left, true, "b v e", 0.0f },
    { "exactlyHalfBecomesOn", 0.5f, left, true, "b v e", 1.0f },
    { "rightReleaseNeverToggles", 0.0f, right, true, "", 0.0f },
    { "disabledIgnoresTheRelease", 0.0f, left, false, "", 0.0f },
};

struct Toggle : ::testing::TestWithParam<ToggleCase>, Parameters {};
} // namespace

TEST_P (Toggle, FlipsOnALeftReleaseWherever)
{
    const auto& c = GetParam();
    juce::Component button;
    button.setSize (40, 20);
    button.setEnabled (c.enabled);
    // Sets the start through a temporary handler before the recorder attaches.
    exl::ParameterHandler (&knob).setNormalised (c.start);
    exl::ParameterToggleButtonListener listener (button, &knob);
    HostRecorder host (knob);

    // Released far outside: a press on the button released anywhere toggles.
    listener.mouseUp (makeMouseEvent (button, { 500.0f, 500.0f }, withButton (c.mods)));

    EXPECT_EQ (host.sequence(), c.expectedSequence);
    EXPECT_FLOAT_EQ (valueOf (knob), c.expected);
}

INSTANTIATE_TEST_SUITE_P (Cases, Toggle, ::testing::ValuesIn (toggleCases),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

//==============================================================================
TEST (MouseClickListener, CallsOnlyForAReleaseInsideAnEnabledComponent)
{
    // The child spans x 80..100 of the 100x40 button, so points on it map back inside or outside
    // the button.
    juce::Component button, child;
    button.setSize (100, 40);
    button.addAndMakeVisible (child);
    child.setBounds (80, 0, 20, 40);

    exl::MouseClickListener listener (button);
    std::vector<juce::ModifierKeys> clicks;
    listener.onClick = [&] (const juce::ModifierKeys& mods) { clicks.push_back (mods); };

    // The modifiers of the release are passed through to onClick unchanged.
    listener.mouseUp (makeMouseEvent (button, { 10.0f, 10.0f }, withButton (right)));
    ASSERT_EQ (clicks.size(), 1u);
    EXPECT_TRUE (clicks[0].isRightButtonDown());

    // Outside the button's bounds, so there is no click.
    listener.mouseUp (makeMouseEvent (button, { 150.0f, 10.0f }));
    EXPECT_EQ (clicks.size(), 1u);

    // Child coordinates: (15, 10) on the child is (95, 10) on the button, inside it; (25, 10)
    // on the child is outside the button.
    listener.mouseUp (makeMouseEvent (child, { 15.0f, 10.0f }));
    EXPECT_EQ (clicks.size(), 2u);
    listener.mouseUp (makeMouseEvent (child, { 25.0f, 10.0f }));
    EXPECT_EQ (clicks.size(), 2u);

    // Disabled: even a release inside makes no click.
    button.setEnabled (false);
    listener.mouseUp (makeMouseEvent (button, { 10.0f, 10.0f }));
    EXPECT_EQ (clicks.size(), 2u);
}

//==============================================================================
// The events below come from the display through the window's peer, as a user's would: they
// land on the component under the pointer (a child) and reach the listeners registered on its
// parents only if those were registered for nested children.
namespace
{
/** A window with a widget whose child covers its left half, and a grandchild in that child. */
struct WidgetWindow : juce::Component
{
    // In window coordinates the widget spans 100..200 on both axes, its child covers x 100..150,
    // and the grandchild covers 110..140 on both axes.
    WidgetWindow()
    {
        setSize (400, 300);
        addAndMakeVisible (holder);
        holder.setBounds (getLocalBounds());
        holder.addAndMakeVisible (widget);
        widget.setBounds (100, 100, 100, 100);
        widget.addAndMakeVisible (child);
        child.setBounds (0, 0, 50, 100);
        child.addAndMakeVisible (grandchild);
        grandchild.setBounds (10, 10, 30, 30);
    }

    /** A point of a component, in window coordinates. */
    juce::Point<int> at (juce::Component& c, int x, int y) { return getLocalPoint (&c, juce::Point<int> (x, y)); }

    // Holder fills the window and is the widget's parent.
    juce::Component holder, widget, child, grandchild;
};

// Reports whether the main mouse source has unbounded movement switched on, as during a slider
// drag.
bool unboundedMovementIsOn()
{
    return juce::Desktop::getInstance().getMainMouseSource().isUnboundedMouseMovementEnabled();
}
} // namespace

TEST (ListenersThroughChildren, ASliderIsDraggedFromItsChildWithUnboundedMovementUntilTheRelease)
{
    if (! pointer_test::haveDisplay())
        GTEST_SKIP() << "needs a display (run under xvfb-run)";

    Parameters p;
    WidgetWindow window;
    exl::ParameterSliderListener<exl::RotaryParameterDragHandler<2>> listener (window.widget, &p.knob);
    HostRecorder host (p.knob);
    pointer_test::Pointer pointer (window);
    // Confirms the hit test sends the press to the grandchild and not the widget, so the widget's
    // listener hears it only through its children.
    ASSERT_TRUE (window.getComponentAt (window.at (window.grandchild, 15, 25)) == &window.grandchild);

    // The travel is that of the grandchild the events land on: max (250, 30) = 250 px.
    pointer.press (window.at (window.grandchild, 15, 25));
    EXPECT_EQ (host.sequence(), "b");
    EXPECT_TRUE (unboundedMovementIsOn());
    pointer.press (window.at (window.grandchild, 15, 0)); // 25 px up: +0.1
    pointer.press (window.at (window.grandchild, 15, -25)); // past the grandchild's edge: +0.1
    EXPECT_NEAR (valueOf (p.knob), 0.3f + 0.2f, 1.0e-5f);
    EXPECT_TRUE (unboundedMovementIsOn());

    pointer.release (window.at (window.grandchild, 15, -25));
    EXPECT_EQ (host.sequence(), "b v v e");
    EXPECT_FALSE (unboundedMovementIsOn());
    EXPECT_FALSE (listener.isDragging());

    // A new press starts from its own position, not from where the last drag ended.
    host.clear();
    // (25, 90) on the widget lies in the child, below the grandchild, so the travel is max(250,
    // 100) = 250: 25 px up takes 0.5 to 0.6.
    pointer.press (window.at (window.widget, 25, 90));
    pointer.press (window.at (window.widget, 25, 65));
    pointer.release (window.at (window.widget, 25, 65));
    EXPECT_NEAR (valueOf (p.knob), 0.6f, 1.0e-5f);
    EXPECT_EQ (host.sequence(), "b v e");

    // Other buttons drag nothing and leave the pointer as it is.
    host.clear();
    // A right press does not switch on unbounded movement.
    pointer.press (window.at (window.child, 25, 50), juce::ModifierKeys::rightButtonModifier);
    EXPECT_FALSE (unboundedMovementIsOn());
    pointer.press (window.at (window.child, 25, 20), juce::ModifierKeys::rightButtonModifier);
    pointer.release (window.at (window.child, 25, 20));
    EXPECT_EQ (host.sequence(), "");
}

TEST (ListenersThroughChildren, AClickOnAGrandchildReachesTheClickAndToggleListeners)
{
    if (! pointer_test::haveDisplay())
        GTEST_SKIP() << "needs a display (run under xvfb-run)";

    Parameters p;
    WidgetWindow window;
    exl::MouseClickListener clickListener (window.widget);
    std::vector<juce::ModifierKeys> clicks;
    clickListener.onClick = [&] (const juce::ModifierKeys& mods) { clicks.push_back (mods); };
    exl::ParameterToggleButtonListener toggleListener (window.widget, &p.toggle);
    pointer_test::Pointer pointer (window);

    const auto onGrandchild = window.at (window.grandchild, 5, 5);
    pointer.press (onGrandchild);
    pointer.release (onGrandchild);
    ASSERT_EQ (clicks.size(), 1u);
    EXPECT_TRUE (clicks[0].isLeftButtonDown());
    // A left press and release on the grandchild both fires the click and turns the toggle on.
    EXPECT_TRUE (p.toggle.get());

    // Released outside the widget: no click, but the toggle flips wherever the release lands.
    pointer.press (onGrandchild);
    pointer.release ({ 350, 250 });
    EXPECT_EQ (clicks.size(), 1u);
    EXPECT_FALSE (p.toggle.get());
}

TEST (ListenersThroughChildren, EveryMouseEventOnAChildRepaintsTheWholeWidget)
{
    if (! pointer_test::haveDisplay())
        GTEST_SKIP() << "needs a display (run under xvfb-run)";

    WidgetWindow window;
    exl::MouseEventRepaint repaintListener (window.widget);
    pointer_test::Pointer pointer (window);
    // Attached to the holder, because the widget's bounds are expressed in the holder's
    // coordinates.
    auto& repaints = widgets_test::RepaintRecorder::attachTo (window.holder);
    const auto widgetArea = window.widget.getBounds();

    struct Step
    {
        const char* event;
        std::function<void()> send;
    };

    const auto onGrandchild = window.at (window.grandchild, 5, 5);
    const auto onChild = window.at (window.child, 25, 80);
    const auto outside = juce::Point<int> (350, 250);
    // Moving with no button held goes through release, and a second press while the button is down
    // acts as a drag. Each step must repaint the widget's full area.
    const Step steps[] = {
        { "enter", [&] { pointer.release (onGrandchild); } },
        { "move", [&] { pointer.release (onChild); } },
        { "press", [&] { pointer.press (onChild); } },
        { "drag", [&] { pointer.press (onGrandchild); } },
        { "release", [&] { pointer.release (onGrandchild); } },
        { "wheel", [&] { pointer.wheel (onGrandchild); } },
        { "exit", [&] { pointer.release (outside); } },
    };

    // Starts the pointer outside the widget, so the first step is a real enter.
    pointer.release (outside);
    for (const auto& step : steps)
    {
        repaints.clear();
        step.send();
        EXPECT_TRUE (repaints.covers (widgetArea)) << step.event;
    }
}

namespace
{
/** Stands where a destroyed listener was: any event that still reaches that address is heard. */
struct Tripwire : juce::MouseListener
{
    // Every override only counts, so any call that lands on this object shows up in heard.
    void mouseMove (const juce::MouseEvent&) override { ++heard; }
    void mouseEnter (const juce::MouseEvent&) override { ++heard; }
    void mouseExit (const juce::MouseEvent&) override { ++heard; }
    void mouseDown (const juce::MouseEvent&) override { ++heard; }
    void mouseDrag (const juce::MouseEvent&) override { ++heard; }
    void mouseUp (const juce::MouseEvent&) override { ++heard; }
    void mouseDoubleClick (const juce::MouseEvent&) override { ++heard; }
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override { ++heard; }

    int heard = 0;
};

struct DestroyedCase
{
    const char* name;
    // Builds a listener in the given storage with placement new and returns it as a MouseListener.
    std::function<juce::MouseListener* (void* storage, juce::Component& widget, Parameters&)> create;
    std::function<void (juce::MouseListener*)> destroy;
};

// Wraps a typed factory so a case can hold any listener type. The destroy step casts back to the
// concrete type, so that type's destructor runs while the storage stays allocated.
template <typename Listener>
DestroyedCase destroyedCase (const char* name, std::function<Listener* (void*, juce::Component&, Parameters&)> create)
{
    return { name,
             [create] (void* storage, juce::Component& widget, Parameters& p) -> juce::MouseListener* { return create (storage, widget, p); },
             [] (juce::MouseListener* listener) { static_cast<Listener*> (listener)->~Listener(); } };
}

using SliderListener = exl::ParameterSliderListener<exl::RotaryParameterDragHandler<3>>;

const DestroyedCase destroyedCases[] = {
    destroyedCase<exl::MouseClickListener> ("clickListener", [] (void* storage, juce::Component& widget, Parameters&)
                                            { return new (storage) exl::MouseClickListener (widget); }),
    destroyedCase<exl::ParameterToggleButtonListener> ("toggleListener", [] (void* storage, juce::Component& widget, Parameters& p)
                                                       { return new (storage) exl::ParameterToggleButtonListener (widget, &p.toggle); }),
    destroyedCase<SliderListener> ("sliderListener", [] (void* storage, juce::Component& widget, Parameters& p)
                                   { return new (storage) SliderListener (widget, &p.knob); }),
};

// Gives gtest a readable parameter name, since the case's std::function members cannot be printed.
void PrintTo (const DestroyedCase& c, std::ostream* os) { *os << c.name; }

struct DestroyedListener : ::testing::TestWithParam<DestroyedCase> {};
} // namespace

TEST_P (DestroyedListener, HearsNothingOfTheEventsThatFollow)
{
    if (! pointer_test::haveDisplay())
        GTEST_SKIP() << "needs a display (run under xvfb-run)";

    Parameters p;
    WidgetWindow window;
    pointer_test::Pointer pointer (window);
    // Aligned for any type, and large enough for each listener, then for the tripwire.
    alignas (std::max_align_t) unsigned char storage[1024];
    const auto onGrandchild = window.at (window.grandchild, 5, 5);

    auto* listener = GetParam().create (storage, window.widget, p);
    // The MouseListener base must start at the storage, so the tripwire built there later sits at
    // the very address the widget would still hold.
    ASSERT_EQ (static_cast<void*> (listener), static_cast<void*> (storage));
    ASSERT_LE (sizeof (Tripwire), sizeof (storage));
    GetParam().destroy (listener);

    // Were the listener still registered, the widget would send these events to this address.
    auto* tripwire = new (storage) Tripwire();
    // Same check for the tripwire's MouseListener base.
    ASSERT_EQ (static_cast<void*> (static_cast<juce::MouseListener*> (tripwire)), static_cast<void*> (storage));
    Tripwire stillRegistered; // shows that the events do reach the widget's listeners
    // Registered for nested children, like the listeners under test, so the same events reach it.
    window.widget.addMouseListener (&stillRegistered, true);
    pointer.release (onGrandchild);
    pointer.press (onGrandchild);
    pointer.press (window.at (window.widget, 80, 50));
    pointer.release (window.at (window.widget, 80, 50));
    pointer.wheel (onGrandchild);
    pointer.release ({ 350, 250 });
    EXPECT_EQ (tripwire->heard, 0);
    // Six pointer actions follow, and each one reaches the control listener at least once.
    EXPECT_GE (stillRegistered.heard, 6);
    window.widget.removeMouseListener (&stillRegistered);
    // Built with placement new, so only its destructor is called; the storage is on the stack.
    tripwire->~Tripwire();
}

INSTANTIATE_TEST_SUITE_P (Listeners, DestroyedListener, ::testing::ValuesIn (destroyedCases),
                          [] (const auto& info) { return std::string (info.param.name); });
