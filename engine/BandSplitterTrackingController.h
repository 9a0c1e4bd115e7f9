#pragma once

#include "core/exl/ParameterDirector.h"
#include "engine/IBandSplitter.h"

#include <juce_core/juce_core.h>

namespace tollomar
{
/** Holds the key-tracking settings and the last note, and sends the band that follows the note
    to its target, if any, whenever one of them changes. */
class BandSplitterTrackingController
{
public:
    /** The note the band follows until the first note-on: C6. */
    static constexpr int initialNote = 84;

    /** Declares TrackingIsCentered, TrackingOffset, TrackingWidth, TrackingOctaveShift and
        TrackingSemitoneShift, whose callbacks capture this object. */
    explicit BandSplitterTrackingController (exl::ParameterDirector& director);

    /** Where the band goes from now on; null drops it. Sends nothing by itself. */
    void setTarget (IBandSplitter* newTarget) noexcept { target = newTarget; }
    IBandSplitter* getTarget() const noexcept { return target; }

    /** A MIDI note-on: the band follows the note number from now on (sent at once). */
    void setNote (int noteNumber);

    void setCentered (bool shouldBeCentered);
    void setOffset (float offsetHz);
    void setWidth (float widthHz);
    void setOctaveShift (int octaves);
    void setSemitoneShift (int semitones);

    /** The band for the current settings and note, low and high edge in Hz. */
    juce::Range<float> getTrackedBand() const;

    /** Sends the tracked band to the target: low edge, then high edge. */
    void sendTrackedBand();

    int getNote() const noexcept { return note; }

private:
    IBandSplitter* target = nullptr;
    bool centered = false;
    int octaveShift = 0;
    int semitoneShift = 0;
    int note = initialNote;
    float offset = 0.0f;
    float width = 0.0f;

    JUCE_DECLARE_NON_COPYABLE (BandSplitterTrackingController)
};
} // namespace tollomar
