#include "core/FrequencyRange.h"
#include "core/TollomarPluginProcessor.h"
#include "editor/GuiStateModel.h"
#include "engine/BandSplitterParameters.h"
#include "tests/editor/EditorTestSupport.h"

#include <gtest/gtest.h>

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

using editor_test::TemporaryHome;

namespace
{
// Band inputs are written straight into the values tree, as the values model would.
struct GuiState : ::testing::Test
{
    void set (const char* id, double normalised) { values.getTree().setProperty (id, normalised, nullptr); }

    static double position (float hz) { return juce::jlimit (0.0f, 1.0f, frequencyRange.convertTo0to1 (hz)); }

    double low() const { return model->getState()["SplitterLowCut"]; }
    double high() const { return model->getState()["SplitterHighCut"]; }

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

INSTANTIATE_TEST_SUITE_P (Bands, GuiStateStaticBand,
                          ::testing::Values (StaticBandCase { 5000.0f, 1000.0f, 1000.0f, 5000.0f },
                                             StaticBandCase { 1000.0f, 5000.0f, 1000.0f, 5000.0f },
                                             StaticBandCase { 1000.0f, 1000.0f, 975.0f, 1025.0f },
                                             StaticBandCase { 20.0f, 30.0f, 20.0f, 70.0f },
                                             StaticBandCase { 20.0f, 20000.0f, 20.0f, 20000.0f }));

TEST_F (GuiState, WithKeyTrackingANewNoteMovesTheBandOnTheNextTickOnly)
{
    set ("TrackingOffset", 0.5);
    set ("TrackingWidth", tollomar::BandSplitterParameters::trackingRange.convertTo0to1 (1000.0f));
    set ("TrackingOctaveShift", 4.0 / 8.0);
    set ("TrackingSemitoneShift", 12.0 / 24.0);
    set ("EnableKeyTracking", 1.0);
    const auto lowAt84 = low();

    processor->lastMidiNote = 60;
    EXPECT_DOUBLE_EQ (low(), lowAt84); // nothing until the tick
    model->timerCallback();
    EXPECT_EQ ((int) model->getState()["LastNote"], 60);
    EXPECT_LT (low(), lowAt84);

    const auto lowAt60 = low();
    model->timerCallback(); // the same note again changes nothing
    EXPECT_DOUBLE_EQ (low(), lowAt60);
}

TEST_F (GuiState, ReadsTheStoredScaleAndWritesAChangeWhenItGoes)
{
    model.reset();
    home.storeScale ("1.25");
    model = std::make_unique<GuiStateModel> (values, *processor);
    EXPECT_DOUBLE_EQ ((double) model->getState()["ScaleFactor"], 1.25);

    model->getState().setProperty ("ScaleFactor", 0.5, nullptr);
    model.reset();
    EXPECT_EQ (home.storedScale(), "0.5");
}
} // namespace
