/*
 * Computes a frequency band that follows the last MIDI note and sends its edges to the band
 * splitter target. The band is shaped by centring, offset, width, and octave and semitone shifts.
 * Each of the five parameters declared in the constructor feeds one setter. Every setter, like
 * setNote(), stores its value and then recomputes and sends the whole band. The band comes from
 * computeTrackingBand() over all six stored values, so getTrackedBand() reflects the latest
 * settings whether or not a target is set.
 */
#include "engine/BandSplitterTrackingController.h"

#include "engine/BandSplitterParameters.h"

namespace tollomar
{
namespace
{
constexpr float defaultOffsetHz = 0.0f;
constexpr float defaultWidthHz = 1000.0f;
// These are the default choice indices of the two shift parameters, indexing the choice lists
// built from octaveShifts and semitoneShifts.
constexpr int noShiftOctaveIndex = 4;
constexpr int noShiftSemitoneIndex = 12;

// A choice parameter reports its index as a float; this looks up the matching shift in the octave
// table through shiftForChoice().
int octaveShiftFor (float choiceValue) noexcept
{
    const auto& table = BandSplitterParameters::octaveShifts;
    return BandSplitterParameters::shiftForChoice (table.data(), table.size(), choiceValue);
}

int semitoneShiftFor (float choiceValue) noexcept
{
    const auto& table = BandSplitterParameters::semitoneShifts;
    return BandSplitterParameters::shiftForChoice (table.data(), table.size(), choiceValue);
}
} // namespace

BandSplitterTrackingController::BandSplitterTrackingController (exl::ParameterDirector& director)
{
    auto* isCentered = director.addBool ("TrackingIsCentered", true);
    isCentered->name = "Centered";
    // The bool parameter arrives as a float, and any nonzero value counts as centred.
    isCentered->onChange = [this] (float value) { setCentered (value != 0.0f); };

    auto* trackingOffset = director.addFloat ("TrackingOffset", BandSplitterParameters::trackingRange, defaultOffsetHz);
    trackingOffset->name = "Offset";
    trackingOffset->onChange = [this] (float value) { setOffset (value); };

    auto* trackingWidth = director.addFloat ("TrackingWidth", BandSplitterParameters::trackingRange, defaultWidthHz);
    trackingWidth->name = "Width";
    trackingWidth->onChange = [this] (float value) { setWidth (value); };

    const auto& octaves = BandSplitterParameters::octaveShifts;
    auto* octaveShiftChoice = director.addChoice ("TrackingOctaveShift",
                                                  BandSplitterParameters::createShiftChoices (octaves.data(), octaves.size()),
                                                  noShiftOctaveIndex);
    octaveShiftChoice->name = "Octave Shift";
    // The choice index is turned into an octave count before it is stored, so setOctaveShift()
    // always receives a table value rather than an index.
    octaveShiftChoice->onChange = [this] (float value) { setOctaveShift (octaveShiftFor (value)); };

    const auto& semitones = BandSplitterParameters::semitoneShifts;
    auto* semitoneShiftChoice = director.addChoice ("TrackingSemitoneShift",
                                                    BandSplitterParameters::createShiftChoices (semitones.data(), semitones.size()),
                                                    noShiftSemitoneIndex);
    semitoneShiftChoice->name = "Semitone Shift";
    semitoneShiftChoice->onChange = [this] (float value) { setSemitoneShift (semitoneShiftFor (value)); };
}

void BandSplitterTrackingController::setNote (int noteNumber)
{
    // Until the first call, the band follows initialNote.
    note = noteNumber;
    sendTrackedBand();
}

void BandSplitterTrackingController::setCentered (bool shouldBeCentered)
{
    centered = shouldBeCentered;
    sendTrackedBand();
}

void BandSplitterTrackingController::setOffset (float offsetHz)
{
    offset = offsetHz;
    sendTrackedBand();
}

void BandSplitterTrackingController::setWidth (float widthHz)
{
    width = widthHz;
    sendTrackedBand();
}

void BandSplitterTrackingController::setOctaveShift (int octaves)
{
    octaveShift = octaves;
    sendTrackedBand();
}

void BandSplitterTrackingController::setSemitoneShift (int semitones)
{
    semitoneShift = semitones;
    sendTrackedBand();
}

juce::Range<float> BandSplitterTrackingController::getTrackedBand() const
{
    // The band is recomputed from all stored settings on each call rather than cached, so it
    // cannot lag behind a setter.
    return computeTrackingBand (offset, width, centered, note, octaveShift, semitoneShift);
}

void BandSplitterTrackingController::sendTrackedBand()
{
    if (target == nullptr)
        return;

    // The band is computed once, so both edges come from the same settings.
    const auto band = getTrackedBand();
    target->setLowCut (band.getStart());
    target->setHighCut (band.getEnd());
}
} // namespace tollomar
