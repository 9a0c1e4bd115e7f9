#pragma once

#include "widgets/exl/ParameterValuesModel.h"
#include "widgets/exl/ValueTreeCallbacks.h"

#include <juce_data_structures/juce_data_structures.h>

#include <atomic>

class TollomarPluginProcessor;

/** The editor's state that is not a host parameter, in one "GuiStateModel" tree: the band the
    display shows ("SplitterLowCut", "SplitterHighCut" as positions 0..1 in frequencyRange), the
    last MIDI note ("LastNote"), the user scale ("ScaleFactor"), and the wrapper the host loaded
    ("WrapperType", "WrapperTypeDesc").

    The band is derived from the "ParameterValuesModel" tree with the audio side's band rule,
    shift mapping and tracking code, so that it is the band the audio plays. The user scale is kept in the per-user settings file (key "scale"), saved 3 s
    after a change and when the model goes. Message thread only.
*/
class GuiStateModel : private juce::Timer
{
public:
    GuiStateModel (exl::ParameterValuesModel& parameterValues, TollomarPluginProcessor& processor);
    ~GuiStateModel() override;

    /** A new handle on the "GuiStateModel" tree. */
    juce::ValueTree getState() const { return tree; }

    /** Recomputes the band from the mirrored parameters and writes its two positions. */
    void updateBand();

    /** One 16 ms tick: takes a new last note from the processor and recomputes the band. */
    void timerCallback() override;

    /** Where the settings file lives and how it is written (application "tollomar", folder
        "QuonAudio", suffix "settings", saved 3000 ms after a change, XML). */
    static juce::PropertiesFile::Options settingsOptions();

    /** The smallest and largest user scale the editor applies; a stored value outside them (or
        not a number) opens the editor at 1. */
    static constexpr double minimumScale = 0.5;
    static constexpr double maximumScale = 2.0;

    /** Interval of the last-note poll, in ms. */
    static constexpr int timerIntervalMs = 16;

private:
    exl::ValueTreeCallbacks parameterCallbacks;
    juce::ValueTree tree;
    bool keyTracking = false;
    const std::atomic<int>* lastNoteSource = nullptr;
    int lastNote = -1;
    bool centred = false;
    float offsetHz = 0.0f;
    float widthHz = 0.0f;
    int octaveShift = 0;
    int semitoneShift = 0;
    float staticA = 0.0f;
    float staticB = 0.0f;

public:
    std::unique_ptr<juce::ApplicationProperties> settings;

private:
    exl::ValueTreeCallbacks ownCallbacks;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GuiStateModel)
};
