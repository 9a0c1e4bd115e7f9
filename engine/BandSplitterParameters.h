#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>

namespace tollomar
{
/** Definitions the band's parameters share with the editor. */
struct BandSplitterParameters
{
    /** -5000 to 5000 Hz for TrackingOffset and TrackingWidth: position 0.5 is 0 Hz, and away from
        it the magnitude follows the frequency law from 50 to 5000 Hz. Built at library load. */
    static const juce::NormalisableRange<float> trackingRange;

    /** The four steepness texts, for indices 0..3: "12 dB/Octave" to "96 dB/Octave". */
    static juce::StringArray createSteepnessChoices();

    /** Octave shifts of TrackingOctaveShift, in choice order. */
    static constexpr std::array<int, 9> octaveShifts { -4, -3, -2, -1, 0, 1, 2, 3, 4 };

    /** Semitone shifts of TrackingSemitoneShift, in choice order. */
    static constexpr std::array<int, 25> semitoneShifts { -12, -11, -10, -9, -8, -7, -6, -5, -4, -3, -2, -1, 0,
                                                          1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12 };

    /** The choice texts of a shift table: "-4", ..., "+0", ..., "+4". */
    static juce::StringArray createShiftChoices (const int* shifts, size_t numShifts);

    /** The shift of a choice's plain value (its index, rounded and limited to the table). */
    static int shiftForChoice (const int* shifts, size_t numShifts, float choiceValue) noexcept;

    /** The shift of a choice's normalised value 0..1, mapped onto the choice indices as the
        parameter's own range does before its callback sees the value, so that a value between
        two choices selects the shift that the audio side plays. */
    static int shiftForNormalisedChoice (const int* shifts, size_t numShifts, float normalisedValue) noexcept;
};

/**
    The band that follows a MIDI note: centre (or start) at the note's frequency, shifted by
    octaves and semitones, plus offsetHz; widthHz wide. Each edge is limited to 20..20000 Hz; the
    splitter's band rule is applied later by the splitter. A negative width turns the band around
    its centre (centred) or its start.
*/
juce::Range<float> computeTrackingBand (const float& offsetHz,
                                        const float& widthHz,
                                        const bool& centered,
                                        int note,
                                        int octaveShift,
                                        int semitoneShift);
} // namespace tollomar
