#pragma once

#include "widgets/exl/MouseClickListener.h"
#include "widgets/exl/MouseEventRepaint.h"
#include "widgets/exl/PopupClient.h"
#include "widgets/exl/ValueVisualizerBase.h"

class IComponentData;

/** A cut steepness box of the global panel: the slope glyph of the current steepness (falling
    to the left for the low cut, to the right for the high cut). A left click opens the
    SteepnessSelector centred on it.
*/
class AttachedSteepnessCbx : public exl::ValueVisualizerBase
{
public:
    /** A box on the steepness parameter `id` ("SteepnessA" is the low cut, drawn mirrored). */
    AttachedSteepnessCbx (IComponentData& data, const juce::Identifier& id);
    ~AttachedSteepnessCbx() override;

    void paintValue (juce::Graphics& g, juce::var value) override;

    bool isMirrored() const noexcept { return mirrored; }

    exl::PopupClient& getPopup() noexcept { return popup; }

    /** Size of the steepness popup, pixels. */
    static constexpr int popupWidth = 150;
    static constexpr int popupHeight = 125;

protected:
    void enablementChanged() override;

private:
    void openSelector (IComponentData& data, const juce::Identifier& id, const juce::ModifierKeys& mods);

    exl::MouseClickListener clickListener { *this };
    exl::PopupClient popup;
    exl::MouseEventRepaint repaintListener { *this };
    bool mirrored = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AttachedSteepnessCbx)
};
