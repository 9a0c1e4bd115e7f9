/*
 * Builds the plug-in's rotary slider on the kit's visualizer, with a parameter listener for drags
 * and a click listener. The constructor from IComponentData delegates to the parameter
 * constructor, then gives the popup client its host and swaps the click handler for one that opens
 * a Reset menu. The destructor destroys any open popup.
 */
#include "widgets/AttachedSlider.h"

#include "widgets/SliderRightClickMenu.h"

namespace
{
constexpr int resetMenuWidth = 100;
constexpr int resetMenuHeight = 35;
} // namespace

AttachedSlider::AttachedSlider (juce::RangedAudioParameter* parameter, juce::ValueTree tree)
    : exl::RotarySliderVisualizer (tree, juce::Identifier (parameter->getParameterID())),
      sliderListener (*this, parameter),
      clickListener (*this)
{
    jassert (parameter != nullptr);
    // Clicks do nothing here; only the IComponentData constructor installs a real handler.
    clickListener.onClick = [] (const juce::ModifierKeys&) {};
}

AttachedSlider::AttachedSlider (IComponentData& data, const juce::Identifier& id)
    : AttachedSlider (data.getParameter (id), data.getParameterValuesTree())
{
    popupClient.setHost (&data.getPopupHost());
    // The handler keeps a reference to data and copies the id, so the menu can look the parameter
    // up again each time it opens.
    clickListener.onClick = [this, &data, id] (const juce::ModifierKeys& modifiers) { openResetMenu (data, id, modifiers); };
}

AttachedSlider::~AttachedSlider() { popupClient.destroy(); }

void AttachedSlider::openResetMenu (IComponentData& data, const juce::Identifier& id, const juce::ModifierKeys& modifiers)
{
    // Only a right click opens the menu, only once a host is set, and never a second menu while
    // one is open.
    if (! modifiers.isRightButtonDown() || popupClient.getHost() == nullptr || popupClient.exists())
        return;

    if (! popupClient.createPopup())
        return;

    // The popup is placed below this slider and sized 100 by 35 units before its content goes in.
    popupClient.setRelativeComponent (*this, false);
    popupClient.setAlignment (exl::PopupAlignment::below);

    auto menu = std::make_unique<SliderRightClickMenu> (data.getParameter (id), popupClient);
    popupClient.setSize (resetMenuWidth, resetMenuHeight);
    menu->setMouseCursor (juce::MouseCursor::PointingHandCursor);
    popupClient.setContentComponent (std::move (menu));
    popupClient.show();
}
