/*
 * Checks that tooltips made by MultiTooltip take the plugin's hover look, and that a tooltip
 * registered on a SmallSlider opens when the pointer rests on the slider's knob. The first test
 * reaches the protected createTooltip through a derived struct and judges the component it builds
 * by painting it. The second drives a pointer over a fake editor inside runUndisturbed and
 * measures how long after the last move the popup appears.
 */
#include "editor/Style.h"
#include "widgets/MultiTooltip.h"
#include "widgets/SmallSlider.h"
#include "widgets/TollomarHoverTooltip.h"

#include "tests/editor/PanelTestSupport.h"
#include "tests/widgets/PointerTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// Derives only to make the protected createTooltip callable from the test; it adds no state.
struct ExposedMultiTooltip : MultiTooltip
{
    using MultiTooltip::createTooltip;
};

TEST (PluginTooltips, MultiTooltipMakesTooltipsInThePluginLook)
{
    juce::Component target;
    ExposedMultiTooltip tooltips;
    auto tooltip = tooltips.createTooltip (target, "Pre Gain", exl::PopupAlignment::below);
    ASSERT_NE (dynamic_cast<TollomarHoverTooltip*> (tooltip.get()), nullptr);

    auto content = tooltip->createTooltipComponent ("Pre Gain");
    auto* box = dynamic_cast<TollomarHoverTooltip::Tooltip*> (content.get());
    ASSERT_NE (box, nullptr);
    EXPECT_EQ (box->getText(), "Pre Gain");

    box->setBounds (0, 0, 150, 40);
    const auto snapshot = box->createComponentSnapshot (box->getLocalBounds(), true, 1.0f);
    // The pixel at x = 4 at mid height lies inside the box but left of the scanned text area, so
    // its alpha must be the panel colour's.
    EXPECT_EQ (snapshot.getPixelAt (4, 20).getAlpha(), palette::panel.getAlpha());
    EXPECT_EQ (snapshot.getPixelAt (0, 0).getAlpha(), 0); // rounded corner

    bool textDrawn = false;
    // Any pixel in the middle row from x = 40 to 109 with red above 0x40 is taken as drawn text.
    for (int x = 40; x < 110; ++x)
        textDrawn = textDrawn || snapshot.getPixelAt (x, 20).getRed() > 0x40;
    EXPECT_TRUE (textDrawn);
}

// The knob of a small slider covers most of it: a pointer resting there rests on the knob, and
// the tooltip registered on the small slider must still hear it.
TEST (PluginTooltips, OpenOverTheKnobThatCoversASmallSlider)
{
    pointer_test::runUndisturbed ([] (pointer_test::Checks& check)
    {
        panels_test::FakeEditor editor;
        editor.juce::Component::setSize (400, 300);
        SmallSlider small (editor, "PreGain");
        editor.addAndMakeVisible (small);
        small.setBounds (100, 100, 66, 70);
        MultiTooltip tooltips;
        tooltips.add (small, "Pre Gain");

        pointer_test::Pointer pointer (editor);
        // The centre of the inner slider in editor coordinates; the check that follows makes sure
        // the component hit there is not the SmallSlider, so the knob really covers the point.
        const auto onKnob = editor.getLocalPoint (&small.getSlider(), small.getSlider().getLocalBounds().getCentre());
        check.expect (editor.getComponentAt (onKnob) != &small, "the knob does not cover the point");

        // Starting far away and then moving onto the knob makes the second move the last one, so
        // rest is measured from it.
        pointer.moveTo ({ 350, 250 });
        pointer.moveTo (onKnob);
        const auto shown = pointer_test::runUntil ([&] { return editor.getNumPopups() > 0; });
        const auto rest = juce::Time::getMillisecondCounterHiRes() - pointer.lastMoveMs();
        check.expect (shown, "no tooltip over the knob");
        // rest is the time from the last move until a popup was seen; 475 to 700 ms is accepted as
        // the 500 ms delay, and only when the tooltip opened at all.
        check.expect (! shown || (rest >= 475.0 && rest <= 700.0), "opened after " + juce::String (rest, 1) + " ms, not 500 ms");

        const auto disturbed = pointer.wasDisturbed();
        editor.removeChildComponent (&small);
        return disturbed;
    });
}
} // namespace
