/*
 * Builds the Reset popup's content: Impl holds the parameter, the popup handle and a click
 * listener on this component. It draws "Reset" centred on a rounded panel box. A left click resets
 * the parameter and destroys the popup.
 */
#include "widgets/SliderRightClickMenu.h"

#include "editor/Style.h"
#include "widgets/exl/MouseClickListener.h"

namespace
{
constexpr float menuCornerSize = 5.0f;
} // namespace

struct SliderRightClickMenu::Impl
{
    // menu is this component, so the click listener watches the menu itself.
    Impl (juce::RangedAudioParameter* parameterToReset, exl::IPopupHandle& popupHandle, juce::Component* menu)
        : parameter (parameterToReset), handle (popupHandle), clickListener (*menu)
    {
        // Without a parameter the popup is destroyed at once and no click handler is set.
        if (parameter == nullptr)
        {
            handle.destroy();
            return;
        }

        clickListener.onClick = [this] (const juce::ModifierKeys& modifiers) { reset (modifiers); };
    }

    void reset (const juce::ModifierKeys& modifiers)
    {
        // Right and middle clicks leave the parameter alone and the popup open.
        if (! modifiers.isLeftButtonDown())
            return;

        // The parameter's own gesture: the menu has no ParameterHandler to count it.
        const auto defaultValue = parameter->getDefaultValue();
        // The default is read first, then written inside one begin/end pair so the host records
        // one change.
        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (defaultValue);
        parameter->endChangeGesture();
        // The popup is closed only after the write.
        handle.destroy();
    }

    juce::RangedAudioParameter* parameter;
    exl::IPopupHandle& handle;
    exl::MouseClickListener clickListener;
};

SliderRightClickMenu::SliderRightClickMenu (juce::RangedAudioParameter* parameter, exl::IPopupHandle& handle)
    : impl (std::make_unique<Impl> (parameter, handle, this))
{
}

SliderRightClickMenu::~SliderRightClickMenu() = default;

void SliderRightClickMenu::paint (juce::Graphics& g)
{
    g.setColour (palette::panel);
    g.fillRoundedRectangle (getLocalBounds().toFloat(), menuCornerSize);
    g.setColour (palette::text);
    drawBoxText (g, "Reset", getLocalBounds(), juce::Justification::centred);
}
