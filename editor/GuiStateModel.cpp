/*
 * Derives the editor's display band and other GUI-only state into the "GuiStateModel" tree.
 * Parameter callbacks copy each band-related parameter into a member field, converted to Hz or a
 * shift, and then call updateBand. A 16 ms timer polls the processor's last MIDI note, which also
 * triggers updateBand while key tracking is on. The user scale is read from the per-user settings
 * file once at construction and written back whenever "ScaleFactor" changes.
 */
#include "editor/GuiStateModel.h"

#include "core/FrequencyRange.h"
#include "core/TollomarPluginProcessor.h"
#include "engine/BandRule.h"
#include "engine/BandSplitterParameters.h"

namespace
{
// Passed to the settings options as the save delay, so several scale changes close together end in
// a single write.
constexpr int settingsSaveDelayMs = 3000;

/** The shift of a tracking shift parameter's normalised value, as the audio side maps it. */
template <size_t numShifts>
int shiftFor (const std::array<int, numShifts>& shifts, const juce::var& value)
{
    // Uses the audio side's choice-to-shift mapping, so the display shifts by exactly what the
    // audio does.
    return tollomar::BandSplitterParameters::shiftForNormalisedChoice (shifts.data(), numShifts, (float) value);
}

// Positions outside 0..1 are pinned to the edges, so a band reaching past the top of
// frequencyRange shows as ending at 1 rather than off the display.
float clampedPosition (float hz) { return juce::jlimit (0.0f, 1.0f, frequencyRange.convertTo0to1 (hz)); }
} // namespace

juce::PropertiesFile::Options GuiStateModel::settingsOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = "tollomar";
    options.filenameSuffix = "settings";
    options.folderName = "QuonAudio";
    options.osxLibrarySubFolder = "Application Support";
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = false;
    options.doNotSave = false;
    options.millisecondsBeforeSaving = settingsSaveDelayMs;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    // No inter-process lock is used when the file is read or written.
    options.processLock = nullptr;
    return options;
}

GuiStateModel::GuiStateModel (exl::ParameterValuesModel& parameterValues, TollomarPluginProcessor& processor)
    : parameterCallbacks (parameterValues.getTree()),
      tree ("GuiStateModel"),
      lastNoteSource (&processor.lastMidiNote),
      settings (std::make_unique<juce::ApplicationProperties>()),
      ownCallbacks (tree)
{
    settings->setStorageParameters (settingsOptions());

    tree.setProperty ("WrapperType", (int) processor.wrapperType, nullptr);
    tree.setProperty ("WrapperTypeDesc", juce::AudioProcessor::getWrapperTypeDescription (processor.wrapperType), nullptr);

    // Each parameter callback stores the new value first and then recomputes the band, so
    // updateBand always sees the field that just changed.
    const auto addBandInput = [this] (const char* property, std::function<void (const juce::var&)> apply)
    {
        parameterCallbacks.addCallback (
            property,
            [this, apply] (juce::var value)
            {
                apply (value);
                updateBand();
            },
            true);
    };

    addBandInput ("TrackingIsCentered", [this] (const juce::var& v) { centred = (bool) v; });
    addBandInput ("StaticA", [this] (const juce::var& v) { staticA = frequencyRange.convertFrom0to1 ((float) v); });
    addBandInput ("StaticB", [this] (const juce::var& v) { staticB = frequencyRange.convertFrom0to1 ((float) v); });
    addBandInput ("EnableKeyTracking", [this] (const juce::var& v) { keyTracking = (bool) v; });
    addBandInput ("TrackingOffset", [this] (const juce::var& v)
                  { offsetHz = tollomar::BandSplitterParameters::trackingRange.convertFrom0to1 ((float) v); });
    addBandInput ("TrackingWidth", [this] (const juce::var& v)
                  { widthHz = tollomar::BandSplitterParameters::trackingRange.convertFrom0to1 ((float) v); });
    addBandInput ("TrackingOctaveShift", [this] (const juce::var& v)
                  { octaveShift = shiftFor (tollomar::BandSplitterParameters::octaveShifts, v); });
    addBandInput ("TrackingSemitoneShift", [this] (const juce::var& v)
                  { semitoneShift = shiftFor (tollomar::BandSplitterParameters::semitoneShifts, v); });

    // A scale that is not a number (read as 0) or lies outside what the editor offers would
    // open an unusable window; such a file opens at 1 instead.
    auto storedScale = settings->getUserSettings()->getDoubleValue ("scale", 1.0);
    // The negated range test also rejects NaN, because every comparison with NaN is false.
    if (! (storedScale >= minimumScale && storedScale <= maximumScale))
        storedScale = 1.0;
    // Rounding through float gives the same precision the change callback writes back.
    tree.setProperty ("ScaleFactor", (double) (float) storedScale, nullptr);

    ownCallbacks.addCallback (
        "ScaleFactor",
        [this] (juce::var value)
        {
            auto* userSettings = settings->getUserSettings();
            userSettings->setValue ("scale", (double) (float) value);
            // Marks the file dirty so it is written after the save delay.
            userSettings->setNeedsToBeSaved (true);
        },
        false);

    startTimer (timerIntervalMs);
    // Running the tick at once publishes a note the processor already holds; while that note is
    // still -1 it equals lastNote, so nothing is written yet.
    timerCallback();
}

// The timer is stopped before the members its callback reads are destroyed.
GuiStateModel::~GuiStateModel() { stopTimer(); }

void GuiStateModel::timerCallback()
{
    const auto note = lastNoteSource->load();

    // The tree is only written on a new note, so listeners are not fired every tick.
    if (note == lastNote)
        return;

    lastNote = note;
    tree.setProperty ("LastNote", note, nullptr);
    updateBand();
}

void GuiStateModel::updateBand()
{
    // The two static cuts may be in either order; min and max sort them.
    auto low = juce::jmin (staticA, staticB);
    auto high = juce::jmax (staticA, staticB);

    if (keyTracking)
    {
        // With key tracking on, the tracked band replaces the static cuts entirely.
        const auto tracked = tollomar::computeTrackingBand (offsetHz, widthHz, centred, lastNote, octaveShift, semitoneShift);
        low = tracked.getStart();
        high = tracked.getEnd();
    }

    // Both sources pass through the same band rule the audio applies.
    const auto band = tollomar::applyBandRule (low, high);
    tree.setProperty ("SplitterLowCut", (double) clampedPosition (band.getStart()), nullptr);
    tree.setProperty ("SplitterHighCut", (double) clampedPosition (band.getEnd()), nullptr);
}
