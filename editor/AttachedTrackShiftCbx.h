#pragma once

#include "widgets/exl/MouseEventRepaint.h"
#include "widgets/exl/ParameterSliderListener.h"
#include "widgets/exl/RotaryParameterDragHandler.h"
#include "widgets/exl/ValueVisualizerBase.h"

class IComponentData;

/** A key-tracking shift box of the global panel: "Oct" or "Sem" at the left and the current
    shift ("+0", "-3") at the right. Dragging upwards or turning the wheel up raises the shift;
    a middle press resets it. Disabled, it shows a dark veil and darker text (the wheel and the
    middle press still act).
*/
class AttachedTrackShiftCbx : public exl::ValueVisualizerBase
{
public:
    /** A box on the choice parameter `id`; semitone chooses the "Sem" label over "Oct". */
    AttachedTrackShiftCbx (IComponentData& data, const juce::Identifier& id, bool semitone);
    ~AttachedTrackShiftCbx() override;

    void paintValue (juce::Graphics& g, juce::var value) override;

    /** The value text shown for a normalised value. */
    juce::String getValueText (const juce::var& value) const;

    juce::String getLabel() const { return semitone ? "Sem" : "Oct"; }

protected:
    void enablementChanged() override;

private:
    exl::ParameterSliderListener<exl::RotaryParameterDragHandler<2>> dragListener;
    juce::RangedAudioParameter* textParameter = nullptr;
    bool semitone = false;
    exl::MouseEventRepaint repaintListener { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AttachedTrackShiftCbx)
};
