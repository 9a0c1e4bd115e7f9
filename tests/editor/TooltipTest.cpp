#include "editor/Style.h"
#include "widgets/MultiTooltip.h"
#include "widgets/TollomarHoverTooltip.h"

#include <gtest/gtest.h>

namespace
{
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
    EXPECT_EQ (snapshot.getPixelAt (4, 20).getAlpha(), palette::panel.getAlpha());
    EXPECT_EQ (snapshot.getPixelAt (0, 0).getAlpha(), 0); // rounded corner

    bool textDrawn = false;
    for (int x = 40; x < 110; ++x)
        textDrawn = textDrawn || snapshot.getPixelAt (x, 20).getRed() > 0x40;
    EXPECT_TRUE (textDrawn);
}
} // namespace
