/*
 * Tests the model that turns a parameter values tree and a processor into the editor's state: last
 * note, scale factor, wrapper type and the splitter's low and high cut as 0..1 positions. The
 * GuiState fixture writes band inputs straight into the values tree and reads the cuts back at
 * once; a new MIDI note only reaches the state when timerCallback runs. ShownBandIsPlayedBand runs
 * one note-on block through a real processor, then opens the real editor and pumps messages until
 * it has caught up. It then checks that the audio splitter's cuts, the editor's shown band and the
 * shift boxes' texts all agree.
 */
#include "core/FrequencyRange.h"
#include "core/TollomarPluginProcessor.h"
#include "editor/AttachedTrackShiftCbx.h"
#include "editor/GuiStateModel.h"
#include "editor/TollomarPluginEditor.h"
#include "engine/BandSplitterParameters.h"
#include "tests/editor/EditorTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

// Both fixtures build their processor through this factory and cast the result to
// TollomarPluginProcessor.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

using editor_test::TemporaryHome;

namespace
{
// Band inputs are written straight into the values tree, as the values model would.
struct GuiState : ::testing::Test
{
    void set (const char* id, double normalised) { values.getTree().setProperty (id, normalised, nullptr); }

    // Clamps to 0..1 so that expected frequencies outside the range map to the ends of the scale.
    static double position (float hz) { return juce::jlimit (0.0f, 1.0f, frequencyRange.convertTo0to1 (hz)); }

    double low() const { return model->getState()["SplitterLowCut"]; }
    double high() const { return model->getState()["SplitterHighCut"]; }

    // Members are built in declaration order: the temporary home exists before the processor and
    // the model are constructed. The model, built last, is destroyed first, before the values tree
    // and processor it refers to.
    TemporaryHome home;
    std::unique_ptr<TollomarPluginProcessor> processor { dynamic_cast<TollomarPluginProcessor*> (createPluginFilter()) };
    exl::ParameterValuesModel values;
    std::unique_ptr<GuiStateModel> model = std::make_unique<GuiStateModel> (values, *processor);
};

TEST_F (GuiState, StartsWithEveryPropertyBeforeAnyParameterArrives)
{
    const auto state = model->getState();
    EXPECT_EQ ((int) state["LastNote"], TollomarPluginProcessor::initialMidiNote);
    EXPECT_DOUBLE_EQ ((double) state["ScaleFactor"], 1.0);
    EXPECT_EQ ((int) state["WrapperType"], (int) juce::AudioProcessor::wrapperType_Undefined);
    EXPECT_EQ (state["WrapperTypeDesc"].toString(), "Undefined");
    // Void inputs: both static cuts at 20 Hz, widened to 20..70 Hz.
    EXPECT_NEAR (low(), 0.0, 1.0e-6);
    EXPECT_NEAR (high(), position (70.0f), 1.0e-4);
}

struct StaticBandCase
{
    // The two static cuts may come in either order; lowHz and highHz are the band the model must
    // report.
    float cutAHz, cutBHz, lowHz, highHz;
};

class GuiStateStaticBand : public GuiState, public ::testing::WithParamInterface<StaticBandCase> {};

TEST_P (GuiStateStaticBand, FollowsTheBandRule)
{
    set ("StaticA", frequencyRange.convertTo0to1 (GetParam().cutAHz));
    set ("StaticB", frequencyRange.convertTo0to1 (GetParam().cutBHz));
    EXPECT_NEAR (low(), position (GetParam().lowHz), 1.0e-3);
    EXPECT_NEAR (high(), position (GetParam().highHz), 1.0e-3);
}

// Equal cuts at 1000 Hz come back as a 50 Hz band centred on them (975..1025). The 20 and 30 Hz
// cuts come back as 20..70 Hz, a 50 Hz band that starts at the 20 Hz floor.
INSTANTIATE_TEST_SUITE_P (Bands, GuiStateStaticBand,
                          ::testing::Values (StaticBandCase { 5000.0f, 1000.0f, 1000.0f, 5000.0f },
                                             StaticBandCase { 1000.0f, 5000.0f, 1000.0f, 5000.0f },
                                             StaticBandCase { 1000.0f, 1000.0f, 975.0f, 1025.0f },
                                             StaticBandCase { 20.0f, 30.0f, 20.0f, 70.0f },
                                             StaticBandCase { 20.0f, 20000.0f, 20.0f, 20000.0f }));

TEST_F (GuiState, WithKeyTrackingANewNoteMovesTheBandOnTheNextTickOnly)
{
    // An offset of 0.5, octave 4/8 and semitone 12/24 are the neutral choices: per the rounding
    // described further down they show as "+0".
    set ("TrackingOffset", 0.5);
    set ("TrackingWidth", tollomar::BandSplitterParameters::trackingRange.convertTo0to1 (1000.0f));
    set ("TrackingOctaveShift", 4.0 / 8.0);
    set ("TrackingSemitoneShift", 12.0 / 24.0);
    set ("EnableKeyTracking", 1.0);
    const auto lowAt84 = low();

    // This writes the processor's field directly; the model reads it only in timerCallback.
    processor->lastMidiNote = 60;
    EXPECT_DOUBLE_EQ (low(), lowAt84); // nothing until the tick
    model->timerCallback();
    EXPECT_EQ ((int) model->getState()["LastNote"], 60);
    // A lower low cut shows that the band followed note 60 down from the initial note.
    EXPECT_LT (low(), lowAt84);

    const auto lowAt60 = low();
    model->timerCallback(); // the same note again changes nothing
    EXPECT_DOUBLE_EQ (low(), lowAt60);
}

TEST_F (GuiState, ReadsTheStoredScaleAndWritesAChangeWhenItGoes)
{
    // The first model is dropped before the scale is stored, so only the new model reads it at
    // construction.
    model.reset();
    home.storeScale ("1.25");
    model = std::make_unique<GuiStateModel> (values, *processor);
    EXPECT_DOUBLE_EQ ((double) model->getState()["ScaleFactor"], 1.25);

    model->getState().setProperty ("ScaleFactor", 0.5, nullptr);
    // Destroying the model is what writes the changed scale, as the next line checks.
    model.reset();
    EXPECT_EQ (home.storedScale(), "0.5");
}

//==============================================================================
// With key tracking on, the band the editor draws and the shift its boxes say must be the ones
// the audio plays, also for shift values between two choices (a drag leaves them there): the
// audio side rounds value x 8 (octaves) and value x 24 (semitones) to the nearest choice.
struct ShiftCase
{
    const char* name;
    float octaveValue, semitoneValue;
    int octaves, semitones;
    const char* octaveText;
    const char* semitoneText;
};

const ShiftCase shiftCases[] = {
    { "octaveJustPastTheMiddle", 0.56f, 0.5f, 0, 0, "+0", "+0" },            // 4.48 -> 4
    { "octaveJustBelowTheMiddle", 0.44f, 0.105f, 0, -9, "+0", "-9" },        // 3.52 -> 4; 2.52 -> 3
    { "bothHighBetweenSteps", 0.8f, 0.93f, 2, 10, "+2", "+10" },             // 6.4 -> 6; 22.32 -> 22
    { "octaveLowSemitonePastTheMiddle", 0.2f, 0.52f, -2, 0, "-2", "+0" },    // 1.6 -> 2; 12.48 -> 12
};

// Gives failure messages the case's name instead of its raw bytes.
void PrintTo (const ShiftCase& c, std::ostream* os) { *os << c.name; }

struct ShownBandIsPlayedBand : ::testing::TestWithParam<ShiftCase>
{
    // Unlike GuiState::set, this goes through the processor's parameter and notifies the host.
    void set (const char* id, float normalised) { processor->getParameter (juce::String (id))->setValueNotifyingHost (normalised); }

    /** The band for note 60 with the default tracking (1000 Hz wide, centred, no offset). */
    static juce::Range<float> expectedBand (int octaves, int semitones)
    {
        // Example: with +2 octaves and +10 semitones the exponent is 25/12, so f is about 1864.7
        // Hz and the band 1364.7..2364.7. With no shift f is about 261.6 Hz and the low cut is
        // clamped to 20 Hz.
        const auto f = 440.0 * std::pow (2.0, (60 - 69 + 12 * octaves + semitones) / 12.0);
        return { (float) std::max (20.0, f - 500.0), (float) std::min (20000.0, f + 500.0) };
    }

    // Searches the component tree depth-first and returns the first shift box with that label, or
    // null.
    static const AttachedTrackShiftCbx* findBox (const juce::Component& parent, const juce::String& label)
    {
        for (auto* child : parent.getChildren())
        {
            if (auto* box = dynamic_cast<const AttachedTrackShiftCbx*> (child); box != nullptr && box->getLabel() == label)
                return box;
            if (auto* found = findBox (*child, label))
                return found;
        }
        return nullptr;
    }

    TemporaryHome home;
    std::unique_ptr<TollomarPluginProcessor> processor { dynamic_cast<TollomarPluginProcessor*> (createPluginFilter()) };
};

TEST_P (ShownBandIsPlayedBand, ForShiftValuesBetweenChoices)
{
    const auto& c = GetParam();
    const auto expected = expectedBand (c.octaves, c.semitones);

    processor->prepareToPlay (48000.0, 256);
    set ("EnableKeyTracking", 1.0f);
    set ("TrackingOctaveShift", c.octaveValue);
    set ("TrackingSemitoneShift", c.semitoneValue);
    juce::AudioBuffer<double> buffer (2, 256);
    buffer.clear();
    juce::MidiBuffer midi;
    // The only note-on sits at sample 0 of the one block, so the splitter has already moved to the
    // band for note 60 by the block's end.
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    processor->processBlock (buffer, midi);

    const auto& splitter = processor->audioProcessor->bandSplitter;
    EXPECT_NEAR (splitter.getCurrentLowCut(), expected.getStart(), 0.05f) << "played";
    EXPECT_NEAR (splitter.getCurrentHighCut(), expected.getEnd(), 0.05f) << "played";

    const std::unique_ptr<TollomarPluginEditor> editor (dynamic_cast<TollomarPluginEditor*> (processor->createEditor()));
    ASSERT_NE (editor, nullptr);
    auto guiState = editor->getGuiStateTree();
    const auto values = editor->getParameterValuesTree();
    // Pumps the message loop for up to 2 s until the values tree is filled and the GUI shows note
    // 60. On a timeout the checks below fail.
    const auto end = juce::Time::getMillisecondCounter() + 2000;
    while (! (values.hasProperty ("EnableKeyTracking") && (int) guiState["LastNote"] == 60)
           && juce::Time::getMillisecondCounter() < end)
    {
        widgets_test::runPendingMessages();
        juce::Thread::sleep (1);
    }

    EXPECT_NEAR ((double) guiState["SplitterLowCut"], GuiState::position (expected.getStart()), 1.0e-5) << "shown";
    EXPECT_NEAR ((double) guiState["SplitterHighCut"], GuiState::position (expected.getEnd()), 1.0e-5) << "shown";

    const auto* octaveBox = findBox (*editor, "Oct");
    const auto* semitoneBox = findBox (*editor, "Sem");
    ASSERT_NE (octaveBox, nullptr);
    ASSERT_NE (semitoneBox, nullptr);
    // The box's displayed text for its current value must match what the audio side rounded to.
    EXPECT_EQ (octaveBox->getValueText (octaveBox->getCurrentValue()), c.octaveText);
    EXPECT_EQ (semitoneBox->getValueText (semitoneBox->getCurrentValue()), c.semitoneText);
}

// Uses each case's name as the test's name.
INSTANTIATE_TEST_SUITE_P (KeyTracking, ShownBandIsPlayedBand, ::testing::ValuesIn (shiftCases),
                          [] (const auto& info) { return std::string (info.param.name); });
} // namespace
