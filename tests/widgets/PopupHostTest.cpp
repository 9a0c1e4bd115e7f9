/*
 * Tests for exl::PopupHost and exl::PopupClient. PopupHost is mixed into a Component and keeps
 * popups by integer id. It places each popup's content against a relative widget, using an
 * alignment and a size, and clamps it into the host's bounds. The tests check this placement, the
 * z-order of content and backdrop, and which popups a press or a pointer move closes. They also
 * check that destroyPopup only takes effect once the message loop runs, and what happens when the
 * host goes before its popups. PopupClient is a handle that holds at most one popup on a host. It
 * forwards calls only while that popup exists and forgets the popup once the host has closed it.
 */
#include "widgets/exl/PopupClient.h"
#include "widgets/exl/PopupHost.h"

#include "tests/widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

using widgets_test::makeMouseEvent;
using widgets_test::runPendingMessages;

namespace
{
struct HostComponent : juce::Component, exl::PopupHost
{
    // juce::Component is listed as the first base, so it is fully built before PopupHost receives
    // it. The qualified setSize picks the Component overload over PopupHost's setSize (id, width,
    // height), which is also why the tests call host.exl::PopupHost::setSize.
    HostComponent() : exl::PopupHost (static_cast<juce::Component&> (*this)) { juce::Component::setSize (1000, 520); }
};

/** Counts how often it was destroyed through a flag owned by the test. */
struct Content : juce::Component
{
    // A null flag means the destruction is not reported anywhere.
    explicit Content (bool* destroyedFlag = nullptr) : destroyed (destroyedFlag) {}
    ~Content() override
    {
        if (destroyed != nullptr)
            *destroyed = true;
    }
    bool* destroyed;
};

struct PopupHostTest : ::testing::Test
{
    PopupHostTest()
    {
        host.addAndMakeVisible (widget);
        // The widget's bottom edge is at 510, only 10 pixels above the host's bottom edge at 520,
        // which leaves no room for a popup below it.
        widget.setBounds (300, 480, 100, 30);
    }

    // Runs the full set-up in order (create, content, relative widget, alignment, size, show) and
    // returns the popup's id.
    int open (exl::PopupAlignment alignment, int width, int height, bool backdrop = false)
    {
        const auto id = host.createPopup();
        host.setContentComponent (id, std::make_unique<Content>());
        host.setRelativeComponent (id, widget, backdrop);
        host.setAlignment (id, alignment);
        host.exl::PopupHost::setSize (id, width, height);
        host.show (id);
        return id;
    }

    // The content's bounds are where the host placed the popup.
    juce::Rectangle<int> boundsOf (int id) { return host.getContentComponent (id)->getBounds(); }

    HostComponent host;
    juce::Component widget;
};

struct PlacementCase
{
    const char* name;
    juce::Rectangle<int> widgetBounds;
    exl::PopupAlignment alignment;
    int width, height;
    juce::Rectangle<int> expected;
};

// Worked placements. below: x = 300 + (100 - 150) / 2 = 275 and y = 480 + 30 = 510; 510 + 40
// overruns 520, so y is pulled back to 480. above: y = 480 - 40 = 440. centred: y = 100 + (30 -
// 40) / 2 = 95. toRight: x starts at 950 + 50 = 1000 and is pulled back to 1000 - 150 = 850.
// leftOfTheHost: x = 0 + (20 - 150) / 2 = -65, clamped to 0. widerThanTheHost: the width shrinks
// to 1000.
const PlacementCase placementCases[] = {
    { "belowClampedOntoTheWidget", { 300, 480, 100, 30 }, exl::PopupAlignment::below, 150, 40, { 275, 480, 150, 40 } },
    { "above", { 300, 480, 100, 30 }, exl::PopupAlignment::above, 150, 40, { 275, 440, 150, 40 } },
    { "belowWithRoom", { 300, 100, 100, 30 }, exl::PopupAlignment::below, 150, 40, { 275, 130, 150, 40 } },
    { "topAligned", { 300, 100, 100, 30 }, exl::PopupAlignment::topAligned, 150, 40, { 275, 100, 150, 40 } },
    { "centred", { 300, 100, 100, 30 }, exl::PopupAlignment::centred, 150, 40, { 275, 95, 150, 40 } },
    // (31 - 40) / 2 truncates toward zero: -4, not -5.
    { "unknownPlacesCentredTruncating", { 300, 100, 100, 31 }, (exl::PopupAlignment) 17, 150, 40, { 275, 96, 150, 40 } },
    { "toRightPulledBackInside", { 950, 100, 50, 30 }, exl::PopupAlignment::toRight, 150, 40, { 850, 95, 150, 40 } },
    { "widerThanTheHost", { 300, 100, 100, 30 }, exl::PopupAlignment::below, 1200, 40, { 0, 130, 1000, 40 } },
    { "leftOfTheHost", { 0, 100, 20, 30 }, exl::PopupAlignment::below, 150, 40, { 0, 130, 150, 40 } },
};

// Reuses the fixture's host and widget and adds one PlacementCase per instance.
struct PopupPlacement : PopupHostTest, ::testing::WithParamInterface<PlacementCase> {};
} // namespace

TEST_P (PopupPlacement, PlacesAndClampsIntoTheHost)
{
    const auto& c = GetParam();
    widget.setBounds (c.widgetBounds);
    const auto id = open (c.alignment, c.width, c.height);
    EXPECT_EQ (boundsOf (id), c.expected);
}

// Each instance is named after its case, so a failure shows which placement broke.
INSTANTIATE_TEST_SUITE_P (Cases, PopupPlacement, ::testing::ValuesIn (placementCases),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

TEST_F (PopupHostTest, PlacesAgainstANestedWidgetAndRepositionsOnResize)
{
    juce::Component panel;
    host.addAndMakeVisible (panel);
    panel.setBounds (100, 50, 400, 300);
    panel.addAndMakeVisible (widget);
    // Inside the panel, the widget sits at host coordinates (110, 70).
    widget.setBounds (10, 20, 100, 30);

    const auto id = open (exl::PopupAlignment::below, 150, 40);
    // below: x = 110 + (100 - 150) / 2 = 85 and y = 70 + 30 = 100. Placement uses host coordinates
    // even for a widget nested in a panel.
    EXPECT_EQ (boundsOf (id), juce::Rectangle<int> (85, 100, 150, 40));

    // A width of -1 keeps the current width of 150. The new height takes effect at once and the
    // popup is placed again.
    host.exl::PopupHost::setSize (id, -1, 60);
    EXPECT_EQ (boundsOf (id), juce::Rectangle<int> (85, 100, 150, 60));
}

TEST_F (PopupHostTest, ShowAddsTheContentOnTopAndTheBackdropCoversTheWidget)
{
    juce::Component other;
    host.addAndMakeVisible (other);

    const auto id = open (exl::PopupAlignment::below, 150, 40, true);
    auto* content = host.getContentComponent (id);
    auto* backdrop = host.getBackdropComponent (id);

    ASSERT_NE (backdrop, nullptr);
    EXPECT_TRUE (content->isVisible());
    // show puts the content on top of every other child, including one added before it, and the
    // backdrop directly beneath it.
    EXPECT_EQ (host.getIndexOfChildComponent (content), host.getNumChildComponents() - 1);
    EXPECT_EQ (host.getIndexOfChildComponent (backdrop), host.getNumChildComponents() - 2);
    // The widget is a direct child of the host, so the two bounds share one coordinate space.
    EXPECT_EQ (backdrop->getBounds(), widget.getBounds());
}

TEST_F (PopupHostTest, APressInsideAPopupClosesOnlyNewerOnes)
{
    widget.setBounds (100, 100, 100, 30);
    const auto first = open (exl::PopupAlignment::below, 150, 40);
    const auto second = open (exl::PopupAlignment::above, 150, 40);
    const auto third = open (exl::PopupAlignment::toRight, 150, 40);

    // A press inside the second popup closes only popups created after it, here the third.
    host.closePopupsOnPress (makeMouseEvent (*host.getContentComponent (second), { 5.0f, 5.0f }));

    EXPECT_TRUE (host.exists (first));
    EXPECT_TRUE (host.exists (second));
    EXPECT_FALSE (host.exists (third));
    // The children are the widget and the two remaining contents; the popups made here have no
    // backdrop.
    EXPECT_EQ (host.getNumChildComponents(), 3); // the widget and two popups

    // A press on the host outside every popup closes all of them.
    host.closePopupsOnPress (makeMouseEvent (host, { 900.0f, 10.0f }));
    EXPECT_EQ (host.getNumPopups(), 0);
    EXPECT_EQ (host.getNumChildComponents(), 1);
}

TEST_F (PopupHostTest, APressOnTheBackdropClosesThePopupAndItsBackdrop)
{
    const auto id = open (exl::PopupAlignment::above, 150, 40, true);
    auto* backdrop = host.getBackdropComponent (id);

    // A press on the backdrop closes its popup and takes the backdrop away, leaving only the
    // widget.
    host.closePopupsOnPress (makeMouseEvent (*backdrop, { 10.0f, 10.0f }));

    EXPECT_FALSE (host.exists (id));
    EXPECT_EQ (host.getNumChildComponents(), 1);
}

TEST_F (PopupHostTest, APopupWithoutContentIsClosedByAnyPress)
{
    const auto empty = host.createPopup();
    // With no content there is nothing to add, yet the popup still exists.
    host.show (empty); // nothing to show
    const auto shown = open (exl::PopupAlignment::above, 150, 40);

    // The press lands in shown, and empty was created before it, so empty stays open.
    host.closePopupsOnPress (makeMouseEvent (*host.getContentComponent (shown), { 1.0f, 1.0f }));
    EXPECT_TRUE (host.exists (empty)); // older than the pressed popup
    EXPECT_TRUE (host.exists (shown));

    const auto newerEmpty = host.createPopup();
    // newerEmpty was created after shown, so a press inside shown closes it even though it has no
    // content.
    host.closePopupsOnPress (makeMouseEvent (*host.getContentComponent (shown), { 1.0f, 1.0f }));
    EXPECT_FALSE (host.exists (newerEmpty));
}

TEST_F (PopupHostTest, MouseLeavePopupsCloseWhenThePointerIsOutsideBothPopupAndWidget)
{
    widget.setBounds (100, 100, 100, 30);
    // The widget spans x 100..200 and y 100..130, and the popup spans x 75..225 and y 130..170.
    // Together they leave no gap for the pointer to cross.
    const auto leaving = open (exl::PopupAlignment::below, 150, 40); // (75, 130, 150, 40)
    const auto staying = open (exl::PopupAlignment::above, 150, 40);
    host.setCloseCondition (leaving, exl::PopupCloseCondition::onMouseLeave);

    host.closePopupsOnMove (makeMouseEvent (widget, { 50.0f, 10.0f }));
    // (149, 39) is the content's last pixel, at (224, 169) in the host, which is still inside the
    // popup.
    host.closePopupsOnMove (makeMouseEvent (*host.getContentComponent (leaving), { 149.0f, 39.0f }));
    EXPECT_TRUE (host.exists (leaving));

    // x = 226 lies right of both the widget (up to 200) and the popup (up to 225). staying keeps
    // its default close condition, so moves do not affect it.
    host.closePopupsOnMove (makeMouseEvent (host, { 226.0f, 150.0f }));
    EXPECT_FALSE (host.exists (leaving));
    EXPECT_TRUE (host.exists (staying));
}

TEST_F (PopupHostTest, DestroyPopupWaitsForTheMessageLoop)
{
    bool destroyed = false;
    const auto id = host.createPopup();
    host.setContentComponent (id, std::make_unique<Content> (&destroyed));

    // The destruction is only posted: the popup and its content stay until the message loop runs.
    host.destroyPopup (id);
    EXPECT_TRUE (host.exists (id));
    EXPECT_FALSE (destroyed);

    runPendingMessages();
    EXPECT_FALSE (host.exists (id));
    EXPECT_TRUE (destroyed);
}

TEST_F (PopupHostTest, IdsGrowAndReplacedContentIsDeleted)
{
    bool firstDestroyed = false;
    const auto a = host.createPopup();
    host.setContentComponent (a, std::make_unique<Content> (&firstDestroyed));
    // Replacing the content deletes the old content at once, not through the message loop.
    host.setContentComponent (a, std::make_unique<Content>());
    EXPECT_TRUE (firstDestroyed);

    const auto b = host.createPopup();
    EXPECT_EQ (a, 1);
    EXPECT_EQ (b, 2);
    // Ids start at 1 and count up, so 3 has not been handed out yet.
    EXPECT_FALSE (host.exists (3));
    host.exl::PopupHost::setSize (7, 10, 10); // ignored
}

TEST (PopupHostLifetime, APostedDestructionAfterTheHostIsGoneDoesNothing)
{
    {
        HostComponent host;
        // The host is gone before the posted destruction runs. Reaching SUCCEED without a crash is
        // the whole check.
        host.destroyPopup (host.createPopup());
    }
    runPendingMessages();
    SUCCEED();
}

namespace
{
/** A popup content that holds a handle on its own popup, as a popup with a close button does. */
struct SelfClosingContent : juce::Component
{
    exl::PopupClient client;
};
} // namespace

TEST (PopupHostLifetime, ContentsHoldingHandlesAreDestroyedWhileTheHostIsWhole)
{
    auto host = std::make_unique<HostComponent>();
    auto content = std::make_unique<SelfClosingContent>();
    auto& client = content->client;
    client.setHost (host.get());
    ASSERT_TRUE (client.createPopup());
    const auto id = client.getPopupId();
    host->setContentComponent (id, std::move (content));

    // The host owns the content, and the content's client points back at the host. The test passes
    // if tearing this down completes.
    host.reset(); // the content's client asks the host about its popup while it goes
    runPendingMessages();
    SUCCEED();
}

//==============================================================================
TEST_F (PopupHostTest, AClientForgetsAPopupTheHostClosed)
{
    exl::PopupClient client (&host);
    ASSERT_TRUE (client.createPopup());
    const auto firstId = client.getPopupId();
    // While its first popup exists, a client refuses to create another one.
    EXPECT_FALSE (client.createPopup()); // one popup per client

    // The press on the host closes the client's popup from the host side.
    host.closePopupsOnPress (makeMouseEvent (host, { 1.0f, 1.0f }));

    EXPECT_FALSE (client.exists());
    EXPECT_EQ (client.getPopupId(), 0);
    ASSERT_TRUE (client.createPopup());
    // A new popup never reuses the old id.
    EXPECT_GT (client.getPopupId(), firstId);
}

TEST_F (PopupHostTest, AClientForwardsWhileThePopupExistsAndKeepsTheContentOtherwise)
{
    exl::PopupClient client (&host);
    client.createPopup();
    client.setContentComponent (std::make_unique<Content>());
    client.setRelativeComponent (widget, false);
    client.setAlignment (exl::PopupAlignment::above);
    client.setSize (150, 40);
    client.show();
    // below would not fit under the widget at y 480..510; above gives y = 480 - 40 = 440.
    EXPECT_EQ (boundsOf (client.getPopupId()), juce::Rectangle<int> (275, 440, 150, 40));

    client.destroy();
    // The client drops its popup at once, while the host keeps it until the message loop runs.
    EXPECT_FALSE (client.exists());
    EXPECT_EQ (host.getNumPopups(), 1); // still there until the loop runs

    bool destroyed = false;
    client.setContentComponent (std::make_unique<Content> (&destroyed));
    // With no popup to forward to, the client deletes the content as soon as the call returns.
    EXPECT_TRUE (destroyed); // not forwarded: the caller's content went with the call

    runPendingMessages();
    EXPECT_EQ (host.getNumPopups(), 0);
}

TEST_F (PopupHostTest, DestroyingAClientClosesItsPopup)
{
    {
        exl::PopupClient client (&host);
        client.createPopup();
    }
    // Destroying a client posts the destruction of its popup, so the popup is still counted until
    // the loop runs.
    EXPECT_EQ (host.getNumPopups(), 1);
    runPendingMessages();
    EXPECT_EQ (host.getNumPopups(), 0);

    exl::PopupClient withoutHost;
    // A client with no host creates nothing, and destroy does nothing.
    EXPECT_FALSE (withoutHost.createPopup());
    EXPECT_FALSE (withoutHost.exists());
    withoutHost.destroy();
}
