/*
 * Defines the offset and width range for tracking, the choice texts and index lookups for
 * steepness and shifts, and the band that follows a MIDI note. trackingRange is built once from
 * createTrackingRange. shiftForNormalisedChoice maps a value onto an index and then defers to
 * shiftForChoice. computeTrackingBand finds the note's frequency relative to 440 Hz at note 69,
 * then snaps each edge into frequencyRange.
 */
#include "engine/BandSplitterParameters.h"

#include "core/FrequencyRange.h"
#include "core/exl/ParameterRanges.h"

#include <cmath>

namespace tollomar
{
namespace
{
constexpr float trackingLimitHz = 5000.0f;
constexpr float smallestTrackingMagnitudeHz = 50.0f;

constexpr double concertPitchHz = 440.0;
constexpr int concertPitchNote = 69;
constexpr int semitonesPerOctave = 12;

juce::NormalisableRange<float> createTrackingRange()
{
    const auto magnitude = exl::ParameterRanges<float>::CreateFrequencyRange (smallestTrackingMagnitudeHz, trackingLimitHz);

    auto fromPosition = [magnitude] (float, float, float position)
    {
        // Only exactly 0.5 gives 0 Hz. Other positions double their distance from the centre and
        // map it through the 50..5000 Hz law, so 0 and 1 give -5000 and 5000 Hz and positions just
        // beside 0.5 give about ±50 Hz.
        if (position == 0.5f)
            return 0.0f;

        const auto signedPosition = 2.0f * position - 1.0f;
        const auto hz = magnitude.convertFrom0to1 (std::abs (signedPosition));
        return signedPosition < 0.0f ? -hz : hz;
    };

    auto toPosition = [magnitude] (float, float, float hz)
    {
        if (hz == 0.0f)
            return 0.5f;

        // Magnitudes below 50 Hz are limited to 50, whose position 0 lands at 0.5, the point that
        // reads back as 0 Hz.
        const auto limited = juce::jlimit (smallestTrackingMagnitudeHz, trackingLimitHz, std::abs (hz));
        const auto position = juce::jlimit (0.0f, 1.0f, magnitude.convertTo0to1 (limited));
        // Positive values map onto 0.5..1 and negative values onto 0.5..0, e.g. 5000 Hz gives 1
        // and -5000 Hz gives 0.
        return hz > 0.0f ? (position + 1.0f) * 0.5f : (1.0f - position) * 0.5f;
    };

    return { -trackingLimitHz, trackingLimitHz, fromPosition, toPosition };
}
} // namespace

const juce::NormalisableRange<float> BandSplitterParameters::trackingRange = createTrackingRange();

juce::StringArray BandSplitterParameters::createSteepnessChoices()
{
    return { "12 dB/Octave", "24 dB/Octave", "48 dB/Octave", "96 dB/Octave" };
}

juce::StringArray BandSplitterParameters::createShiftChoices (const int* shifts, size_t numShifts)
{
    juce::StringArray choices;

    for (size_t i = 0; i < numShifts; ++i)
        choices.add ((shifts[i] >= 0 ? "+" : "") + juce::String (shifts[i]));

    return choices;
}

int BandSplitterParameters::shiftForChoice (const int* shifts, size_t numShifts, float choiceValue) noexcept
{
    jassert (numShifts > 0);
    const auto rounded = std::roundf (choiceValue);

    // A value outside the table (or not a number) takes the nearest end instead of reading past it.
    const auto index = rounded > 0.0f ? (size_t) std::min (rounded, (float) (numShifts - 1)) : (size_t) 0;
    return shifts[index];
}

int BandSplitterParameters::shiftForNormalisedChoice (const int* shifts, size_t numShifts, float normalisedValue) noexcept
{
    jassert (numShifts > 0);
    const auto lastIndex = (float) (numShifts - 1);
    // e.g. 0.5 on the nine octave shifts gives 4.0, index 4, shift 0; 0.56 gives 4.48, which is
    // still index 4.
    return shiftForChoice (shifts, numShifts, juce::jlimit (0.0f, 1.0f, normalisedValue) * lastIndex);
}

juce::Range<float> computeTrackingBand (const float& offsetHz,
                                        const float& widthHz,
                                        const bool& centered,
                                        int note,
                                        int octaveShift,
                                        int semitoneShift)
{
    // e.g. note 60 with octave shift +1 and semitone shift 0 gives 12 + 60 - 69 = 3 semitones, so
    // 440 * 2^(3/12) ≈ 523.25 Hz before the offset.
    const auto semitonesFromConcertPitch = semitoneShift + semitonesPerOctave * octaveShift + note - concertPitchNote;
    const auto frequencyHz = (float) (concertPitchHz * std::exp2 (semitonesFromConcertPitch / (double) semitonesPerOctave)) + offsetHz;

    // A negative width puts high below low, and the min and max below put the edges back in order.
    const auto low = centered ? frequencyHz - 0.5f * widthHz : frequencyHz;
    const auto high = centered ? frequencyHz + 0.5f * widthHz : frequencyHz + widthHz;

    // Each edge is snapped on its own, so a band beyond a limit can shrink to zero width there.
    const auto snappedLow = frequencyRange.snapToLegalValue (low);
    const auto snappedHigh = frequencyRange.snapToLegalValue (high);
    return { std::min (snappedLow, snappedHigh), std::max (snappedLow, snappedHigh) };
}
} // namespace tollomar
