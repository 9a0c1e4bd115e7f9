/*
 * Shows a text tooltip in a popup of the target's nearest PopupHost ancestor once the pointer
 * rests on the target. The private Impl listens to the target and its children: each move restarts
 * the countdown, a press or wheel turn disarms it, and leaving re-arms it. When the countdown
 * ends, the timer callback opens one popup, filled by the virtual createTooltipComponent and sized
 * by popupWidthFor.
 */
#include "widgets/exl/MouseHoverTooltip.h"

#include "widgets/exl/PopupClient.h"
#include "widgets/exl/PopupHost.h"

#include <cmath>

namespace exl
{
namespace
{
constexpr float textMeasureHeight = 20.0f;
constexpr int minimumTextWidth = 100;
constexpr int textPadding = 50;
constexpr float labelCornerSize = 5.0f;
constexpr std::uint8_t labelBackgroundAlpha = 0x80;
} // namespace

class MouseHoverTooltip::Impl : public juce::MouseListener, private juce::Timer
{
public:
    class TooltipLabel : public juce::Component
    {
    public:
        explicit TooltipLabel (const juce::String& textToShow) : text (textToShow) {}
        ~TooltipLabel() override = default;

        void paint (juce::Graphics& g) override
        {
            const auto bounds = getLocalBounds();
            g.setColour (juce::Colours::black.withAlpha (labelBackgroundAlpha));
            g.fillRoundedRectangle (bounds.toFloat(), labelCornerSize);
            g.setColour (juce::Colours::white);
            g.drawText (text, bounds, juce::Justification::centred, true);
        }

    private:
        juce::String text;
    };

    Impl (MouseHoverTooltip& ownerToUse, juce::Component& targetToUse, const juce::String& textToShow, PopupAlignment alignmentToUse)
        : owner (ownerToUse), target (&targetToUse), text (textToShow), alignment (alignmentToUse)
    {
    }

    ~Impl() override
    {
        // Stops listening first, so no mouse event can restart the timer while the popup and the
        // timer are shut down.
        if (target != nullptr)
            target->removeMouseListener (this);

        popup.destroy();
        stopTimer();
    }

    void mouseMove (const juce::MouseEvent&) override
    {
        // The countdown always runs from the last movement.
        stopTimer();
        startTimer (restTimeMs);
    }

    void mouseDown (const juce::MouseEvent&) override { disarm(); }

    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override { disarm(); }

    void mouseExit (const juce::MouseEvent&) override
    {
        // Without a live target or host there is no popup to adjust, but leaving still re-arms.
        if (target == nullptr || ! findHost())
        {
            armed = true;
            return;
        }

        // Once the pointer has left the target, leaving the tooltip as well closes it.
        if (popup.exists())
            popup.setCloseCondition (PopupCloseCondition::onMouseLeave);

        armed = true;
    }

    void timerCallback() override
    {
        stopTimer();

        if (! findHost() || target == nullptr)
            return;

        // The pointer must still be over the target or a nested child, and no press or wheel turn
        // may have happened since it arrived.
        if (! target->isMouseOver (true) || ! armed)
            return;

        if (popup.exists())
            return;

        popup.createPopup();
        // Disarmed so that the tooltip opens once per stay on the target, until mouseExit re-arms
        // it.
        armed = false;

        popup.setRelativeComponent (*target, false);
        popup.setContentComponent (owner.createTooltipComponent (text));
        popup.setAlignment (alignment);
        popup.setSize (popupWidthFor (text), popupHeight);
        popup.show();
    }

private:
    void disarm()
    {
        stopTimer();
        armed = false;
    }

    bool findHost()
    {
        if (popup.getHost() != nullptr)
            return true;

        // Walks up from the target itself; the first PopupHost found is kept in the client, so
        // later calls skip the search.
        for (auto* c = target.getComponent(); c != nullptr; c = c->getParentComponent())
        {
            if (auto* host = dynamic_cast<PopupHost*> (c))
            {
                popup.setHost (host);
                return true;
            }
        }

        return false;
    }

    MouseHoverTooltip& owner;
    // True while a rest may open a tooltip; cleared by a press, a wheel turn or an opened tooltip,
    // and set again by leaving the target.
    bool armed = true;
    PopupClient popup;
    juce::Component::SafePointer<juce::Component> target;
    juce::String text;
    PopupAlignment alignment;
};

//==============================================================================
MouseHoverTooltip::MouseHoverTooltip (juce::Component& target, const juce::String& text, PopupAlignment alignment)
    : impl (std::make_unique<Impl> (*this, target, text, alignment))
{
    target.addMouseListener (impl.get(), true);
}

MouseHoverTooltip::~MouseHoverTooltip() = default;

std::unique_ptr<juce::Component> MouseHoverTooltip::createTooltipComponent (const juce::String& text)
{
    return std::make_unique<Impl::TooltipLabel> (text);
}

int MouseHoverTooltip::popupWidthFor (const juce::String& text)
{
    // Example: a text measuring 62.3 pixels gives max(100, 63) + 50 = 150; one measuring 180.2
    // gives 181 + 50 = 231.
    const auto textWidth = juce::Font (textMeasureHeight).getStringWidthFloat (text);
    return std::max (minimumTextWidth, (int) std::ceil (textWidth)) + textPadding;
}
} // namespace exl
