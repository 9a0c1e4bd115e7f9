#pragma once

#include "widgets/exl/DragArea.h"
#include "widgets/exl/ParameterHandler.h"

namespace exl
{
/** The mouse behaviour of a parameter slider: a left-button drag through a DragHandlerType
    (constructed on the listener's ParameterHandler), a middle-button press resets to the
    default, and each wheel notch steps the value.

    The wheel and the middle button act on disabled sliders too; drags do not.
*/
template <typename DragHandlerType>
class ParameterSliderListener : public DragArea
{
public:
    /** Normalised change of one wheel notch. */
    static constexpr float wheelStep = 0.05f;

    /** How much smaller a wheel notch is with ctrl held. */
    static constexpr float fineWheelDivisor = 5.0f;

    ParameterSliderListener (juce::Component& componentToAttachTo, juce::RangedAudioParameter* parameter)
        : DragArea (componentToAttachTo), handler (parameter)
    {
    }

    ~ParameterSliderListener() override
    {
        // End a drag in progress while the handler can still tell the host.
        detach();
    }

    void mouseDown (const juce::MouseEvent& event) override
    {
        if (event.mods.isMiddleButtonDown())
        {
            handler.beginGesture();
            handler.resetToDefault();
            handler.endGesture();
            return;
        }

        DragArea::mouseDown (event);
    }

    void mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override
    {
        if (! wheelEnabled)
            return;

        const auto up = wheel.deltaY >= 0.0f;
        auto step = up ? wheelStep : -wheelStep;

        if (event.mods.isCtrlDown())
            step /= fineWheelDivisor;

        handler.beginGesture();

        // A stepped parameter moves by exactly one of its steps per notch.
        const auto range = handler.getRange();

        if (range.interval > 0.0f)
        {
            const auto oneInterval = range.interval / (range.end - range.start);
            step = up ? oneInterval : -oneInterval;
        }

        handler.setNormalised (juce::jlimit (0.0f, 1.0f, handler.getNormalised() + step));
        handler.endGesture();
    }

    std::unique_ptr<IDragHandler> createDragHandler (const juce::MouseEvent& event) override
    {
        if (! event.mods.isLeftButtonDown())
            return nullptr;

        auto newHandler = std::make_unique<DragHandlerType> (handler);
        event.source.enableUnboundedMouseMovement (true);
        return newHandler;
    }

    /** Turns the wheel on or off (on after construction). */
    void setWheelEnabled (bool shouldBeEnabled) noexcept { wheelEnabled = shouldBeEnabled; }

    ParameterHandler& getHandler() noexcept { return handler; }

protected:
    ParameterHandler handler;
    bool wheelEnabled = true;
};
} // namespace exl
