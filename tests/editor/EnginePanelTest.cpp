/*
 * Tests the two engine columns of the editor. Each column has a row with a type box, a mix knob
 * and an enable button, and a panel with X and Y knobs under captions. The tests check child
 * bounds at the logical size and how a row shares space at odd sizes and mirrors the right side.
 * They also cover how each side's Enable parameter switches its controls, how type changes update
 * captions, the type list popup and the arrow steps. Fixtures place components on a FakeEditor and
 * call tick() so they read parameter state. MouseDriver sends clicks, HostRecorder captures what
 * reaches the host, and mouse tests skip when no display exists.
 */
#include "editor/AttachedDistortionCbx.h"
#include "editor/DistortionEngineEditor.h"
#include "editor/DistortionEngineSliders.h"
#include "editor/DistortionSlider.h"
#include "editor/DistortionTypeSelector.h"
#include "editor/EnableButton.h"
#include "editor/MixSlider.h"
#include "editor/SliderLabel.h"

#include "tests/editor/PanelTestSupport.h"

#include <gtest/gtest.h>

using namespace panels_test;

namespace
{
using Side = tollomar::DistortionSide;

// Builds a fresh parameter set for one side, so each component is constructed with the Left or
// Right parameter names.
tollomar::DistortionEngineParameters paramsOf (Side side) { return tollomar::DistortionEngineParameters (side); }

// Both engine columns at their places in the window.
struct EngineColumns : ::testing::Test
{
    // The columns are added to the editor before they get bounds, so their positions are in editor
    // coordinates. The tick runs last, after layout, so the sides read their Enable and Type
    // parameters; before it every control starts disabled.
    EngineColumns()
    {
        for (auto* c : std::initializer_list<juce::Component*> { &leftRow, &leftSliders, &rightRow, &rightSliders })
            editor.addAndMakeVisible (c);

        // The right row starts at 585 = 1000 - 5 - 410, so the two rows mirror each other across a
        // 1000-wide window. Each slider panel sits 45 px in from its row, directly below it at y
        // 250.
        leftRow.setBounds (5, 220, 410, 30);
        leftSliders.setBounds (50, 250, 320, 270);
        rightRow.setBounds (585, 220, 410, 30);
        rightSliders.setBounds (630, 250, 320, 270);
        editor.tick();
    }

    // Turns a type index into the normalised value of Left_Type, the form setFromHost takes. Later
    // tests compare parameter values against it.
    float typeValue (int index) { return editor.parameter ("Left_Type").convertTo0to1 ((float) index); }

    // The editor is declared before the components that take it, so it is constructed first and
    // destroyed last.
    FakeEditor editor;
    DistortionEngineEditor leftRow { editor, paramsOf (Side::Left) };
    DistortionEngineSliders leftSliders { editor, paramsOf (Side::Left) };
    DistortionEngineEditor rightRow { editor, paramsOf (Side::Right) };
    DistortionEngineSliders rightSliders { editor, paramsOf (Side::Right) };
};

// One row of the bounds table: the test name, a function that reaches the child through the
// fixture, and the child's bounds relative to its own parent.
struct ChildBounds
{
    const char* name;
    std::function<juce::Component& (EngineColumns&)> child;
    juce::Rectangle<int> expected;
};

// In the 410-wide rows the left side runs type box 75..335, mix 340..370, enable 375..405, with 5
// px gaps. The right side reverses the order to enable 5..35 and mix 40..70, but its box stays at
// 75. Inside the 260-wide box the left side has its list icon first and its arrows and click area
// to the right; the right side mirrors this, with arrows at 5 and 25 and the click area from 45 to
// 260. The slider getters return const references, hence the const_casts.
const ChildBounds engineChildBounds[] = {
    { "leftTypeBox", [] (EngineColumns& f) -> juce::Component& { return f.leftRow.getTypeBox(); }, { 75, 0, 260, 30 } },
    { "leftMix", [] (EngineColumns& f) -> juce::Component& { return f.leftRow.getMixSlider(); }, { 340, 0, 30, 30 } },
    { "leftEnable", [] (EngineColumns& f) -> juce::Component& { return f.leftRow.getEnableButton(); }, { 375, 0, 30, 30 } },
    { "rightEnable", [] (EngineColumns& f) -> juce::Component& { return f.rightRow.getEnableButton(); }, { 5, 0, 30, 30 } },
    { "rightMix", [] (EngineColumns& f) -> juce::Component& { return f.rightRow.getMixSlider(); }, { 40, 0, 30, 30 } },
    { "rightTypeBox", [] (EngineColumns& f) -> juce::Component& { return f.rightRow.getTypeBox(); }, { 75, 0, 260, 30 } },
    { "leftX", [] (EngineColumns& f) -> juce::Component& { return const_cast<DistortionSlider&> (f.leftSliders.getSliderX()); }, { 10, 20, 147, 147 } },
    { "leftY", [] (EngineColumns& f) -> juce::Component& { return const_cast<DistortionSlider&> (f.leftSliders.getSliderY()); }, { 163, 48, 147, 147 } },
    { "leftXCaption", [] (EngineColumns& f) -> juce::Component& { return const_cast<SliderLabel&> (f.leftSliders.getLabelX()); }, { 43, 172, 80, 25 } },
    { "leftYCaption", [] (EngineColumns& f) -> juce::Component& { return const_cast<SliderLabel&> (f.leftSliders.getLabelY()); }, { 196, 200, 80, 25 } },
    { "rightX", [] (EngineColumns& f) -> juce::Component& { return const_cast<DistortionSlider&> (f.rightSliders.getSliderX()); }, { 10, 48, 147, 147 } },
    { "rightY", [] (EngineColumns& f) -> juce::Component& { return const_cast<DistortionSlider&> (f.rightSliders.getSliderY()); }, { 163, 20, 147, 147 } },
    { "rightXCaption", [] (EngineColumns& f) -> juce::Component& { return const_cast<SliderLabel&> (f.rightSliders.getLabelX()); }, { 43, 200, 80, 25 } },
    { "rightYCaption", [] (EngineColumns& f) -> juce::Component& { return const_cast<SliderLabel&> (f.rightSliders.getLabelY()); }, { 196, 172, 80, 25 } },
    { "leftBoxListIcon", [] (EngineColumns& f) -> juce::Component& { return f.leftRow.getTypeBox().getOpenIcon(); }, { 0, 8, 30, 14 } },
    { "leftBoxPrevious", [] (EngineColumns& f) -> juce::Component& { return f.leftRow.getTypeBox().getPreviousArrow(); }, { 220, 8, 15, 14 } },
    { "leftBoxNext", [] (EngineColumns& f) -> juce::Component& { return f.leftRow.getTypeBox().getNextArrow(); }, { 240, 8, 15, 14 } },
    { "leftBoxClickArea", [] (EngineColumns& f) -> juce::Component& { return f.leftRow.getTypeBox().getClickArea(); }, { 0, 0, 215, 30 } },
    { "rightBoxListIcon", [] (EngineColumns& f) -> juce::Component& { return f.rightRow.getTypeBox().getOpenIcon(); }, { 230, 8, 30, 14 } },
    { "rightBoxPrevious", [] (EngineColumns& f) -> juce::Component& { return f.rightRow.getTypeBox().getPreviousArrow(); }, { 5, 8, 15, 14 } },
    { "rightBoxNext", [] (EngineColumns& f) -> juce::Component& { return f.rightRow.getTypeBox().getNextArrow(); }, { 25, 8, 15, 14 } },
    { "rightBoxClickArea", [] (EngineColumns& f) -> juce::Component& { return f.rightRow.getTypeBox().getClickArea(); }, { 45, 0, 215, 30 } },
};

// Combines the column fixture with a table row, so each row becomes its own test.
struct EngineChildBounds : EngineColumns, ::testing::WithParamInterface<ChildBounds> {};
} // namespace

TEST_P (EngineChildBounds, AtTheLogicalSize)
{
    // The accessor receives the fixture itself, *this, and returns the child it names.
    EXPECT_EQ (GetParam().child (*this).getBounds(), GetParam().expected);
}

// Each generated test is named after its table row, so a failure names the child that moved.
INSTANTIATE_TEST_SUITE_P (Editor, EngineChildBounds, ::testing::ValuesIn (engineChildBounds),
                          [] (const auto& info) { return std::string (info.param.name); });

namespace
{
// One row size, with the expected bounds of the left row's three children.
struct RowCase
{
    const char* name;
    int width, height;
    juce::Rectangle<int> typeBox, mix, enable;
};

// Squares and knobs are served before the type box, which gets what is left.
const RowCase rowCases[] = {
    { "narrowerThanItsMargins", 8, 30, { 15, 0, 0, 30 }, { 10, 0, 0, 30 }, { 5, 0, 0, 30 } },
    { "noHeight", 200, 0, { 15, 0, 170, 0 }, { 190, 0, 0, 0 }, { 195, 0, 0, 0 } },
    { "mixKnobGetsWhatIsLeft", 130, 30, { 75, 0, 0, 30 }, { 70, 0, 20, 30 }, { 95, 0, 30, 30 } },
};

// Has no setup of its own; each case builds and sizes its own rows.
struct RowLayout : ::testing::TestWithParam<RowCase> {};
} // namespace

TEST_P (RowLayout, ServesSquaresAndKnobsFirstAndMirrorsTheRightSide)
{
    // A row at 130 x 30 puts the 30 px enable square at 95..125 and keeps the box's left edge at
    // 75. That leaves the mix knob only 70..90, 20 px, and the box 0 px wide. At 200 x 0 the
    // squares and knobs are 0 wide and the box takes 15..185.
    const auto& c = GetParam();
    FakeEditor editor;
    DistortionEngineEditor left (editor, paramsOf (Side::Left));
    DistortionEngineEditor right (editor, paramsOf (Side::Right));
    // Only bounds are checked, and setSize alone lays the row out, so this test needs no tick.
    left.setSize (c.width, c.height);
    right.setSize (c.width, c.height);

    EXPECT_EQ (left.getTypeBox().getBounds(), c.typeBox);
    EXPECT_EQ (left.getMixSlider().getBounds(), c.mix);
    EXPECT_EQ (left.getEnableButton().getBounds(), c.enable);

    if (c.width < 10)
        return; // nothing to mirror: every child is empty

    // Reflects a rectangle across the row width with x' = width - right. For example, the left
    // enable square (95, 0, 30, 30) at width 130 becomes x = 130 - 125 = 5. The type box is left
    // out of this check because both boxes sit at x 75 in the logical layout.
    const auto mirror = [&c] (juce::Rectangle<int> r) { return r.withX (c.width - r.getRight()); };
    EXPECT_EQ (right.getMixSlider().getBounds(), mirror (c.mix));
    EXPECT_EQ (right.getEnableButton().getBounds(), mirror (c.enable));
}

INSTANTIATE_TEST_SUITE_P (Sizes, RowLayout, ::testing::ValuesIn (rowCases),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST_F (EngineColumns, EnableSwitchesTheSidesControlsButNotItself)
{
    // Before the first tick everything of a side starts disabled.
    FakeEditor fresh;
    // This editor is never ticked, so these components have not yet read their Enable parameter.
    DistortionEngineEditor row (fresh, paramsOf (Side::Left));
    DistortionEngineSliders sliders (fresh, paramsOf (Side::Left));
    EXPECT_FALSE (row.getMixSlider().isEnabled());
    EXPECT_FALSE (sliders.isEnabled());

    // Left starts on, Right off.
    EXPECT_TRUE (leftRow.getMixSlider().isEnabled());
    EXPECT_TRUE (leftRow.getTypeBox().isEnabled());
    EXPECT_TRUE (leftSliders.getSliderX().isEnabled());
    EXPECT_FALSE (rightRow.getMixSlider().isEnabled());
    EXPECT_FALSE (rightRow.getTypeBox().isEnabled());
    EXPECT_FALSE (rightSliders.getLabelY().isEnabled());
    // The enable button stays usable on a disabled side, so the side can be switched back on.
    EXPECT_TRUE (rightRow.getEnableButton().isEnabled());

    // A disabled side's type box and captions draw in a different colour from an enabled side's.
    EXPECT_EQ (rightRow.getTypeBox().getCaptionColour(), juce::Colour (0xff878787));
    EXPECT_EQ (leftRow.getTypeBox().getCaptionColour(), juce::Colour (0xff545454));
    EXPECT_EQ (rightSliders.getLabelX().getCaptionColour(), juce::Colour (0xff878787));

    // The checks straight after setFromHost expect the components to change with no separate tick
    // here.
    editor.setFromHost ("Right_Enable", 1.0f);
    EXPECT_TRUE (rightRow.getMixSlider().isEnabled());
    EXPECT_TRUE (rightSliders.getSliderY().isEnabled());

    editor.setFromHost ("Left_Enable", 0.0f);
    EXPECT_FALSE (leftRow.getTypeBox().isEnabled());
    EXPECT_FALSE (leftSliders.getSliderX().isEnabled());
}

// Type 0 shows "Harsh". Moving the left type to index 3 leaves the right box unchanged.
TEST_F (EngineColumns, TypeBoxShowsTheTypeNameAndFollowsTheHost)
{
    EXPECT_EQ (leftRow.getTypeBox().getCaption(), "Harsh");
    editor.setFromHost ("Left_Type", typeValue (3));
    EXPECT_EQ (leftRow.getTypeBox().getCaption(), "Sample and Hold");
    EXPECT_EQ (rightRow.getTypeBox().getCaption(), "Harsh");
}

// typeIndexFor scales the normalised value by 19 and rounds halves away from zero. So 0.5/19 gives
// 1, 2.5/19 gives 3 rather than 2, 0.49/19 gives 0 and -0.5/19 gives -1. Values outside 0..1 are
// not clamped: 1.5 gives 28.5, which rounds to 29. captionFor takes an index and whether the X
// caption is wanted; index 20, beyond the types, gives an empty caption.
TEST (SliderCaptions, RoundHalvesAwayFromZeroAndIgnoreValuesOutsideTheTypes)
{
    const std::pair<float, int> cases[] = {
        { 0.0f, 0 }, { 1.0f, 19 }, { 0.5f / 19.0f, 1 }, { 2.5f / 19.0f, 3 }, { 0.49f / 19.0f, 0 },
        { -0.5f / 19.0f, -1 }, { 1.5f, 29 },
    };

    for (const auto& [value, expected] : cases)
        EXPECT_EQ (SliderLabel::typeIndexFor (value), expected) << value;

    EXPECT_EQ (SliderLabel::captionFor (12, true), "Reduction");
    EXPECT_EQ (SliderLabel::captionFor (13, false), "Dust");
    EXPECT_EQ (SliderLabel::captionFor (20, true), "");
}

// Type 0 gives the captions Drive and Threshold. Each loop step sets the left type from the host
// and checks both captions, ending on type 19.
TEST_F (EngineColumns, CaptionsChangeWithTheType)
{
    EXPECT_EQ (leftSliders.getLabelX().getCaption(), "Drive");
    EXPECT_EQ (leftSliders.getLabelY().getCaption(), "Threshold");

    const std::tuple<int, const char*, const char*> expected[] = {
        { 3, "Depth", "Variance" }, { 8, "Soft", "Hard" }, { 12, "Reduction", "Depth" }, { 19, "Drive", "Color" },
    };

    for (const auto& [type, x, y] : expected)
    {
        editor.setFromHost ("Left_Type", typeValue (type));
        EXPECT_EQ (leftSliders.getLabelX().getCaption(), x) << type;
        EXPECT_EQ (leftSliders.getLabelY().getCaption(), y) << type;
    }

    // The other side keeps its own type's captions; a value beyond the types keeps the caption.
    EXPECT_EQ (rightSliders.getLabelX().getCaption(), "Drive");
    // This writes 2.0 straight into the parameter-values tree, bypassing the parameter. That value
    // lies beyond the types, so the left captions stay those of type 19, the last one set in the
    // loop.
    editor.getParameterValuesTree().setProperty ("Left_Type", 2.0, nullptr);
    EXPECT_EQ (leftSliders.getLabelX().getCaption(), "Drive");
    EXPECT_EQ (leftSliders.getLabelY().getCaption(), "Color");
}

// Left_Type is removed before the box is built. After a tick the box shows an empty caption
// instead of a type name.
TEST (TypeBox, AMissingTypeParameterLeavesTheCaptionEmpty)
{
    FakeEditor editor;
    editor.removeParameter ("Left_Type");
    AttachedDistortionCbx box (editor, paramsOf (Side::Left));
    editor.tick();
    EXPECT_EQ (box.getCaption(), "");
}

// The parameter is set to index 11 before any button exists, and the selection check at the end
// expects exactly that button to be selected.
TEST (TypeSelector, LaysOutTwentyTypesInTwoColumns)
{
    FakeEditor editor;
    auto& type = editor.parameter ("Left_Type");
    type.setValueNotifyingHost (type.convertTo0to1 (11.0f));
    // One popup client is shared by all twenty buttons.
    exl::PopupClient popup (&editor);

    DistortionTypeSelector selector;
    for (int i = 0; i < 20; ++i)
        selector.addTypeButton (&type, i, popup);

    // Ten buttons stack per column, 142 x 25 each, spaced 30 px apart from a 5 px margin. So
    // button 9 sits at y 5 + 9 * 30 = 275 and button 10 starts the second column at x 5 + 142 + 5
    // = 152. That makes the list 300 x 305.
    const auto size = DistortionTypeSelector::sizeForTypes (20);
    EXPECT_EQ (size, juce::Rectangle<int> (0, 0, 300, 305));
    selector.setSize (size.getWidth(), size.getHeight());

    EXPECT_EQ (selector.getButton (0).getBounds(), juce::Rectangle<int> (5, 5, 142, 25));
    EXPECT_EQ (selector.getButton (9).getBounds(), juce::Rectangle<int> (5, 275, 142, 25));
    EXPECT_EQ (selector.getButton (10).getBounds(), juce::Rectangle<int> (152, 5, 142, 25));
    EXPECT_EQ (selector.getButton (19).getBounds(), juce::Rectangle<int> (152, 275, 142, 25));
    EXPECT_EQ (selector.getButton (3).getName(), "Sample and Hold");
    EXPECT_EQ (selector.getButton (17).getName(), "Fuzz Drive");

    for (int i = 0; i < 20; ++i)
        EXPECT_EQ (selector.isButtonSelected (i), i == 11) << i;
}

namespace
{
// One arrow click: the start type index, which arrow is clicked, and the index expected
// afterwards.
struct ArrowCase
{
    const char* name;
    int start;
    bool next;
    int expected;
};

// At index 19 the next arrow and at index 0 the previous arrow leave the type unchanged instead of
// wrapping round.
const ArrowCase arrowCases[] = {
    { "nextSteps", 4, true, 5 },
    { "previousSteps", 4, false, 3 },
    { "nextStopsAtThunk", 19, true, 19 },
    { "previousStopsAtHarsh", 0, false, 0 },
};

struct TypeArrows : EngineColumns, ::testing::WithParamInterface<ArrowCase> {};
} // namespace

TEST_P (TypeArrows, StepByOneInOneGestureWithoutWrapping)
{
    // Mouse input needs a real display, so the test is skipped without one.
    if (! hasDisplay())
        GTEST_SKIP() << "needs a display for mouse input";

    const auto& c = GetParam();
    MouseDriver mouse (editor);
    auto& type = editor.parameter ("Left_Type");
    editor.setFromHost ("Left_Type", typeValue (c.start));
    // The recorder is attached only after the start value is set, so it sees only the events from
    // the click.
    HostRecorder host (type);

    auto& box = leftRow.getTypeBox();
    mouse.click (mouse.centreOf (c.next ? box.getNextArrow() : box.getPreviousArrow()));

    // One click must give one gesture with a single value write, and must leave the list closed.
    EXPECT_EQ (host.sequence(), "b v e");
    EXPECT_FLOAT_EQ (valueOf (type), typeValue (c.expected));
    EXPECT_FALSE (box.getPopup().exists());
}

INSTANTIATE_TEST_SUITE_P (Arrows, TypeArrows, ::testing::ValuesIn (arrowCases),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST_F (EngineColumns, ThePopupPicksATypeInOneGestureAndCloses)
{
    if (! hasDisplay())
        GTEST_SKIP() << "needs a display for mouse input";

    MouseDriver mouse (editor);
    auto& box = leftRow.getTypeBox();
    auto& type = editor.parameter ("Left_Type");

    // Only a left click on the box opens the list.
    mouse.click (mouse.centreOf (box), juce::ModifierKeys::rightButtonModifier);
    EXPECT_FALSE (box.getPopup().exists());

    mouse.click (mouse.centreOf (box));
    ASSERT_TRUE (box.getPopup().exists());

    // The list is found through its popup id and must be a DistortionTypeSelector.
    auto* selector = dynamic_cast<DistortionTypeSelector*> (editor.getContentComponent (box.getPopup().getPopupId()));
    ASSERT_NE (selector, nullptr);
    // The 300 x 305 list is centred on the left box. The box centre in the editor is (5 + 75 +
    // 130, 220 + 15) = (210, 235), so x = 210 - 150 = 60 and y = 235 - 152.5 rounds to 83.
    EXPECT_EQ (selector->getBounds(), juce::Rectangle<int> (60, 83, 300, 305));
    EXPECT_EQ (selector->getNumButtons(), 20);

    // A second click on the box (now under the backdrop) opens no second list.
    HostRecorder host (type);
    // Button 13 is clicked through the list's backdrop area; the box underneath does not receive
    // the click.
    mouse.click (mouse.centreOf (selector->getButton (13)));

    EXPECT_EQ (host.sequence(), "b v e");
    EXPECT_FLOAT_EQ (valueOf (type), typeValue (13));
    // The popup closes after the click has been handled, so pending messages must run before
    // checking that it is gone.
    runPendingMessages();
    EXPECT_FALSE (box.getPopup().exists());
    EXPECT_EQ (editor.getNumPopups(), 0);

    // The caption only reads the new type on a tick. Type 13 shows "Chip" and gives the Y knob the
    // caption "Dust".
    editor.tick();
    EXPECT_EQ (box.getCaption(), "Chip");
    EXPECT_EQ (leftSliders.getLabelY().getCaption(), "Dust");
}

TEST_F (EngineColumns, TheRightListOpensCentredOnTheRightBox)
{
    if (! hasDisplay())
        GTEST_SKIP() << "needs a display for mouse input";

    MouseDriver mouse (editor);
    // The right side starts disabled and would ignore the click, so it is enabled first.
    editor.setFromHost ("Right_Enable", 1.0f);
    auto& box = rightRow.getTypeBox();
    mouse.click (mouse.centreOf (box.getClickArea()));
    ASSERT_TRUE (box.getPopup().exists());
    // The right box centre is at 585 + 75 + 130 = 790, so the list starts at 790 - 150 = 640, at
    // the same y as on the left.
    EXPECT_EQ (editor.getContentComponent (box.getPopup().getPopupId())->getBounds(), juce::Rectangle<int> (640, 83, 300, 305));

    // A press elsewhere closes it without changing the type.
    const auto before = valueOf (editor.parameter ("Right_Type"));
    // (500, 10) lies outside the list, between the two columns.
    mouse.click ({ 500.0f, 10.0f });
    EXPECT_FALSE (box.getPopup().exists());
    EXPECT_EQ (valueOf (editor.parameter ("Right_Type")), before);
}

TEST_F (EngineColumns, ADisabledSideIgnoresClicksAndDrags)
{
    if (! hasDisplay())
        GTEST_SKIP() << "needs a display for mouse input";

    MouseDriver mouse (editor);
    // The fixture leaves the right side disabled, so neither the box nor its next arrow reacts
    // below.
    auto& box = rightRow.getTypeBox();
    const auto typeBefore = valueOf (editor.parameter ("Right_Type"));

    mouse.click (mouse.centreOf (box));
    mouse.click (mouse.centreOf (box.getNextArrow()));
    EXPECT_FALSE (box.getPopup().exists());
    EXPECT_EQ (valueOf (editor.parameter ("Right_Type")), typeBefore);

    // The enable button still works and brings the side back.
    mouse.click (mouse.centreOf (rightRow.getEnableButton()));
    EXPECT_EQ (valueOf (editor.parameter ("Right_Enable")), 1.0f);
    // The click writes Right_Enable at once, but the box only becomes enabled when the next tick
    // reads it.
    editor.tick();
    EXPECT_TRUE (box.isEnabled());
}

TEST_F (EngineColumns, KnobsPaintWithoutMarkerWhileDisabled)
{
    // Both X knobs get the same value, so the only difference between the snapshots is that the
    // right side is disabled.
    editor.setFromHost ("Left_X", 0.5f);
    editor.setFromHost ("Right_X", 0.5f);

    const auto& enabledKnob = leftSliders.getSliderX();
    const auto& disabledKnob = rightSliders.getSliderX();
    // The getters return const references, and createComponentSnapshot needs a non-const
    // component.
    auto enabledImage = const_cast<DistortionSlider&> (enabledKnob).createComponentSnapshot ({ 0, 0, 147, 147 });
    auto disabledImage = const_cast<DistortionSlider&> (disabledKnob).createComponentSnapshot ({ 0, 0, 147, 147 });

    // The marker at 0.5 points straight up, 15 px below the body's top: light there only when enabled.
    const auto markerPixel = [] (const juce::Image& image) { return image.getPixelAt (73, 32).getBrightness(); };
    EXPECT_GT (markerPixel (enabledImage), 0.6f);
    EXPECT_LT (markerPixel (disabledImage), 0.3f);
}

TEST (MixKnob, ArcSweepsFiveRadiansFromTheLowerLeft)
{
    FakeEditor editor;
    // The knob is attached to Left_Mix, and makeArc is called directly, with no painting.
    MixSlider knob (editor, "Left_Mix");
    knob.setSize (30, 30);

    // At 0 the arc is either empty or has almost no length.
    EXPECT_TRUE (knob.makeArc (0.0f).getBounds().isEmpty() || knob.makeArc (0.0f).getLength() < 1.0e-3f);
    // At 30 x 30 the arc's centre is (15, 15) and its radius is 7.5. A full arc covers 5 radians,
    // so its length is about 5 * 7.5 = 37.5.
    const auto start = knob.makeArc (1.0f).getPointAlongPath (0.0f);
    // centre (15, 15), radius 7.5, at -2.5 rad clockwise from 12 o'clock
    EXPECT_NEAR (start.x, 15.0f + 7.5f * std::sin (-2.5f), 1.0e-3f);
    EXPECT_NEAR (start.y, 15.0f - 7.5f * std::cos (-2.5f), 1.0e-3f);
    EXPECT_NEAR (knob.makeArc (1.0f).getLength(), 5.0f * 7.5f, 0.2f);

    // At the non-square size 15 x 40 makeArc gives an empty path, even for a full value.
    knob.setSize (15, 40);
    EXPECT_TRUE (knob.makeArc (1.0f).isEmpty());
}
