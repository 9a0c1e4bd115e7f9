/*
 * Tests BandSplitterController in isolation. It drives a RecordingSplitter that logs every call,
 * and the fixture fires the parameter callbacks the controller declares on an
 * exl::ParameterDirector. The tests check the declared ids, names, defaults and choices. They
 * check that no cut is sent until EnableKeyTracking has been set once. They check switching
 * between static cuts and the tracked band, and how the shift choices are looked up. Further
 * tables cover computeTrackingBand, the nonlinear trackingRange mapping and the steepness labels.
 * One test wires the controller to a real BandSplitterProcessor to check the cuts it ends up with.
 */
#include "engine/BandSplitterController.h"
#include "engine/BandSplitterParameters.h"
#include "engine/BandSplitterProcessor.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using tollomar::BandSplitterController;
using tollomar::BandSplitterParameters;

// Records every call a splitter receives.
struct RecordingSplitter : tollomar::IBandSplitter
{
    // One logged call; steepness indices are stored as floats so that all four setters share this
    // record.
    struct Call
    {
        std::string operation;
        float value;
        // The float comparison is exact, so the expected values must be exactly what the
        // controller sends.
        bool operator== (const Call& other) const { return operation == other.operation && value == other.value; }
    };

    void setLowCut (float cutHz) override { calls.push_back ({ "low", cutHz }); }
    void setHighCut (float cutHz) override { calls.push_back ({ "high", cutHz }); }
    void setLowCutSteepness (int index) override { calls.push_back ({ "lowSteepness", (float) index }); }
    void setHighCutSteepness (int index) override { calls.push_back ({ "highSteepness", (float) index }); }

    std::vector<Call> calls;
};

// Lets gtest print calls by name and value when a vector comparison fails.
std::ostream& operator<< (std::ostream& stream, const RecordingSplitter::Call& call)
{
    return stream << call.operation << " " << call.value;
}

// The controller with its declarations, and the parameter callbacks by id.
struct ControllerFixture : ::testing::Test
{
    exl::ParameterDirector director;
    RecordingSplitter splitter;
    // Declared after director and splitter so both exist when the controller is built, which is
    // when it registers its declarations and captures the splitter.
    BandSplitterController controller { director, splitter };

    // Finds the callback by id among floats, then bools, then choices, and passes the plain value,
    // not a normalised one. Bools and choices take the same float, for example 1.0 for true or 5.0
    // for index 5.
    void set (const juce::String& id, float plainValue)
    {
        for (const auto& declaration : director.getFloats())
            if (declaration.id.toString() == id)
                return declaration.onChange (plainValue);
        for (const auto& declaration : director.getBools())
            if (declaration.id.toString() == id)
                return declaration.onChange (plainValue);
        for (const auto& declaration : director.getChoices())
            if (declaration.id.toString() == id)
                return declaration.onChange (plainValue);
        // Reached only when no declaration of any kind has that id.
        FAIL() << "no parameter " << id;
    }

    // Returns the calls logged so far and empties the log, so each check sees only what happened
    // since the previous take.
    std::vector<RecordingSplitter::Call> takeCalls() { return std::exchange (splitter.calls, {}); }
};

//==============================================================================
TEST_F (ControllerFixture, DeclaresTheTenBandParameters)
{
    const auto& floats = director.getFloats();
    ASSERT_EQ (floats.size(), 4u);
    EXPECT_EQ (floats[0].id.toString(), "StaticA");
    EXPECT_EQ (floats[0].name, "Low");
    EXPECT_NEAR (floats[0].defaultValue, 370.160095f, 1.0e-3f);
    EXPECT_EQ (floats[1].id.toString(), "StaticB");
    EXPECT_EQ (floats[1].name, "High");
    EXPECT_NEAR (floats[1].defaultValue, 2952.587158f, 1.0e-2f);
    EXPECT_EQ (floats[2].id.toString(), "TrackingOffset");
    EXPECT_EQ (floats[2].name, "Offset");
    EXPECT_EQ (floats[2].defaultValue, 0.0f);
    EXPECT_EQ (floats[3].id.toString(), "TrackingWidth");
    EXPECT_EQ (floats[3].name, "Width");
    EXPECT_EQ (floats[3].defaultValue, 1000.0f);
    // A 1000 Hz width sits at about 0.825 on the nonlinear tracking range, not at the 0.6 a linear
    // map of -5000..5000 would give.
    EXPECT_NEAR (floats[3].range.convertTo0to1 (1000.0f), 0.82479f, 1.0e-4f);

    const auto& bools = director.getBools();
    ASSERT_EQ (bools.size(), 2u);
    EXPECT_EQ (bools[0].id.toString(), "TrackingIsCentered");
    EXPECT_EQ (bools[0].name, "Centered");
    EXPECT_TRUE (bools[0].defaultValue);
    EXPECT_EQ (bools[1].id.toString(), "EnableKeyTracking");
    EXPECT_EQ (bools[1].name, "MIDI");
    EXPECT_FALSE (bools[1].defaultValue);

    const auto& choices = director.getChoices();
    ASSERT_EQ (choices.size(), 4u);
    EXPECT_EQ (choices[0].id.toString(), "TrackingOctaveShift");
    EXPECT_EQ (choices[0].name, "Octave Shift");
    EXPECT_EQ (choices[0].choices.joinIntoString (","), "-4,-3,-2,-1,+0,+1,+2,+3,+4");
    // Index 4 is "+0", so by default the octave shift changes nothing; index 12 does the same for
    // semitones.
    EXPECT_EQ (choices[0].defaultIndex, 4);
    EXPECT_EQ (choices[1].id.toString(), "TrackingSemitoneShift");
    EXPECT_EQ (choices[1].name, "Semitone Shift");
    EXPECT_EQ (choices[1].choices.size(), 25);
    EXPECT_EQ (choices[1].choices[0], "-12");
    EXPECT_EQ (choices[1].choices[12], "+0");
    EXPECT_EQ (choices[1].choices[24], "+12");
    EXPECT_EQ (choices[1].defaultIndex, 12);
    EXPECT_EQ (choices[2].id.toString(), "SteepnessA");
    EXPECT_EQ (choices[2].name, "Low Frequency Steepness");
    EXPECT_EQ (choices[3].id.toString(), "SteepnessB");
    EXPECT_EQ (choices[3].name, "High Frequency Steepness");
    EXPECT_EQ (choices[3].choices, BandSplitterParameters::createSteepnessChoices());
    EXPECT_EQ (choices[3].defaultIndex, 0);
}

TEST_F (ControllerFixture, NothingReachesTheSplitterBeforeTheRoutingIsKnown)
{
    // EnableKeyTracking is never set in this test, and every change made here stays inside the
    // controller.
    set ("StaticA", 500.0f);
    set ("StaticB", 5000.0f);
    set ("TrackingWidth", 300.0f);
    controller.getTrackingController().setNote (60);
    EXPECT_TRUE (takeCalls().empty());
}

TEST_F (ControllerFixture, StaticCutsReachTheSplitterWithKeyTrackingOff)
{
    set ("StaticA", 500.0f);
    set ("StaticB", 5000.0f);
    // The first setting of EnableKeyTracking releases both stored static cuts, low then high.
    set ("EnableKeyTracking", 0.0f);
    EXPECT_EQ (takeCalls(), (std::vector<RecordingSplitter::Call> { { "low", 500.0f }, { "high", 5000.0f } }));

    set ("StaticB", 4000.0f);
    // While tracking is off, the tracking offset and note are stored but send nothing.
    set ("TrackingOffset", 100.0f);
    controller.getTrackingController().setNote (60);
    // The second check receives only the changed high cut.
    EXPECT_EQ (takeCalls(), (std::vector<RecordingSplitter::Call> { { "high", 4000.0f } }));
}

TEST_F (ControllerFixture, KeyTrackingSwitchesSourcesAtOnce)
{
    set ("StaticA", 500.0f);
    set ("StaticB", 5000.0f);
    set ("TrackingIsCentered", 1.0f);
    set ("TrackingWidth", 1000.0f);
    // Enabling tracking at once sends the band for the initial note 84, centred and 1000 Hz wide,
    // which is 546.50..1546.50.
    set ("EnableKeyTracking", 1.0f);

    const auto calls = takeCalls();
    ASSERT_EQ (calls.size(), 2u);
    EXPECT_NEAR (calls[0].value, 546.50f, 0.01f);
    EXPECT_NEAR (calls[1].value, 1546.50f, 0.01f);

    // Static changes are stored but no longer sent; a note-on moves the band.
    set ("StaticA", 800.0f);
    EXPECT_TRUE (takeCalls().empty());

    controller.getTrackingController().setNote (69);
    // A4, 1000 Hz wide around 440 Hz: the low edge stops at 20 Hz.
    EXPECT_EQ (takeCalls(), (std::vector<RecordingSplitter::Call> { { "low", 20.0f }, { "high", 940.0f } }));

    set ("EnableKeyTracking", 0.0f);
    // Turning tracking off sends the static cuts as now stored, including the 800 Hz set while
    // tracking was on.
    EXPECT_EQ (takeCalls(), (std::vector<RecordingSplitter::Call> { { "low", 800.0f }, { "high", 5000.0f } }));
}

TEST_F (ControllerFixture, SteepnessGoesStraightToTheSplitter)
{
    set ("SteepnessA", 2.0f);
    set ("SteepnessB", 2.6f);
    // A fractional choice value of 2.6 arrives at the splitter as index 3.
    EXPECT_EQ (takeCalls(), (std::vector<RecordingSplitter::Call> { { "lowSteepness", 2.0f }, { "highSteepness", 3.0f } }));
}

TEST_F (ControllerFixture, ShiftChoicesPickTheirTableEntries)
{
    set ("TrackingIsCentered", 0.0f);
    set ("TrackingWidth", 100.0f);
    set ("EnableKeyTracking", 1.0f);
    // Note 57 is A3 at 220 Hz. Uncentred and 100 Hz wide, that gives 220..320, and takeCalls
    // discards it.
    controller.getTrackingController().setNote (57);
    takeCalls();

    set ("TrackingOctaveShift", 5.0f); // +1: A3 becomes A4
    // Uncentred, the band starts at the note and extends upwards by the width.
    EXPECT_EQ (takeCalls(), (std::vector<RecordingSplitter::Call> { { "low", 440.0f }, { "high", 540.0f } }));

    set ("TrackingSemitoneShift", 24.0f); // +12: A5
    // front() is the low cut, so only the lower edge is checked here.
    EXPECT_EQ (takeCalls().front().value, 880.0f);

    // Values beyond the tables take their last entries instead of reading past them.
    set ("TrackingOctaveShift", 40.0f);
    // -3 lies below the first semitone entry and so takes "-12".
    set ("TrackingSemitoneShift", -3.0f);
    EXPECT_EQ (takeCalls().back().value, 1760.0f + 100.0f); // +4 octaves, -12 semitones: A6
}

//==============================================================================
TEST (BandSplitterController, DrivesTheRealSplitter)
{
    exl::ParameterDirector director;
    tollomar::BandSplitterProcessor splitter;
    BandSplitterController controller (director, splitter);
    splitter.prepare (48000.0, 256, 2);

    controller.getStaticController().setCutA (3000.0f);
    controller.getStaticController().setCutB (300.0f);
    controller.setKeyTrackingEnabled (false);
    // setCutA received the larger value, yet the splitter gets the two cuts in order.
    EXPECT_EQ (splitter.getCurrentLowCut(), 300.0f);
    EXPECT_EQ (splitter.getCurrentHighCut(), 3000.0f);

    controller.getTrackingController().setCentered (true);
    // Width zero gives a raw band of 1046.50..1046.50. The minimum width then spreads it 25 Hz
    // each way.
    controller.getTrackingController().setWidth (0.0f);
    controller.setKeyTrackingEnabled (true);
    EXPECT_NEAR (splitter.getCurrentLowCut(), 1046.50f - 25.0f, 0.01f);
    EXPECT_NEAR (splitter.getCurrentHighCut(), 1046.50f + 25.0f, 0.01f);

    controller.getTrackingController().setNote (127);
    controller.getTrackingController().setOctaveShift (4);
    // Note 127 plus four octaves lies far above 20000, so the band settles in the top 50 Hz.
    EXPECT_EQ (splitter.getCurrentLowCut(), 19950.0f);
    EXPECT_EQ (splitter.getCurrentHighCut(), 20000.0f);
}

//==============================================================================
struct TrackingCase
{
    float offsetHz, widthHz;
    bool centered;
    int note, octaveShift, semitoneShift;
    // The expected raw band before applyBandRule, so it can be narrower than 50 Hz or even empty.
    float low, high;
};

class TrackingBand : public ::testing::TestWithParam<TrackingCase>
{
};

TEST_P (TrackingBand, FollowsTheNote)
{
    const auto& c = GetParam();
    // computeTrackingBand's raw band is compared here directly, without applyBandRule.
    const auto band = tollomar::computeTrackingBand (c.offsetHz, c.widthHz, c.centered, c.note, c.octaveShift, c.semitoneShift);
    EXPECT_NEAR (band.getStart(), c.low, 0.01f);
    EXPECT_NEAR (band.getEnd(), c.high, 0.01f);
}

// The expected values show the note frequency, such as 1046.50 for note 84, plus the offset as the
// anchor. The width goes either upwards from it or split around it when centred, and a negative
// width reaches downwards when uncentred. Each edge is clipped to 20..20000 on its own. Row ten
// traced: A0 at 27.5 Hz, down four octaves and twelve semitones, gives 0.859375 Hz. Centred ±50
// puts the low edge below 20, which clips to 20, while the high edge stays at 50.859375.
INSTANTIATE_TEST_SUITE_P (
    Notes,
    TrackingBand,
    ::testing::Values (TrackingCase { 0.0f, 1000.0f, true, 84, 0, 0, 546.50f, 1546.50f },
                       TrackingCase { 0.0f, 1000.0f, false, 84, 0, 0, 1046.50f, 2046.50f },
                       TrackingCase { 0.0f, 0.0f, true, 84, 0, 0, 1046.50f, 1046.50f },
                       TrackingCase { 0.0f, 1000.0f, true, 127, 4, 0, 20000.0f, 20000.0f },
                       TrackingCase { 0.0f, -1000.0f, false, 84, 0, 0, 46.50f, 1046.50f },
                       TrackingCase { 0.0f, -1000.0f, true, 84, 0, 0, 546.50f, 1546.50f },
                       TrackingCase { 0.0f, 200.0f, false, 69, 0, 0, 440.0f, 640.0f },
                       TrackingCase { 0.0f, 200.0f, false, 69, -1, 12, 440.0f, 640.0f },
                       TrackingCase { 60.0f, 200.0f, false, 69, 1, -12, 500.0f, 700.0f },
                       TrackingCase { 0.0f, 100.0f, true, 21, -4, -12, 20.0f, 50.859375f },
                       TrackingCase { -5000.0f, 5000.0f, true, 60, 0, 0, 20.0f, 20.0f }));

//==============================================================================
struct RangeCase
{
    float position, valueHz;
};

class TrackingRange : public ::testing::TestWithParam<RangeCase>
{
};

TEST_P (TrackingRange, MapsPositionsAndBack)
{
    const auto& c = GetParam();
    const auto& range = BandSplitterParameters::trackingRange;
    // The tolerance is relative plus a small absolute part, so both 0 Hz and 5000 Hz get a
    // sensible margin.
    EXPECT_NEAR (range.convertFrom0to1 (c.position), c.valueHz, std::abs (c.valueHz) * 1.0e-5f + 1.0e-3f);
    EXPECT_NEAR (range.convertTo0to1 (c.valueHz), c.position, 1.0e-5f);
}

// The map is odd-symmetric about 0.5, which is 0 Hz. It is nonlinear: a quarter of the travel from
// the centre reaches only about 460 Hz, while the ends reach ±5000.
INSTANTIATE_TEST_SUITE_P (Table,
                          TrackingRange,
                          ::testing::Values (RangeCase { 0.5f, 0.0f },
                                             RangeCase { 0.75f, 459.71f },
                                             RangeCase { 0.25f, -459.71f },
                                             RangeCase { 1.0f, 5000.0f },
                                             RangeCase { 0.0f, -5000.0f },
                                             RangeCase { 0.82479f, 1000.0f }));

TEST (TrackingRange, SmallMagnitudesSitAtTheCentre)
{
    const auto& range = BandSplitterParameters::trackingRange;
    // Magnitudes below about 50 Hz, such as 30 and -49, all map to the exact centre.
    EXPECT_EQ (range.convertTo0to1 (30.0f), 0.5f);
    EXPECT_EQ (range.convertTo0to1 (-49.0f), 0.5f);
    // Values and positions outside the range are clamped to its ends rather than extrapolated.
    EXPECT_EQ (range.convertTo0to1 (9000.0f), 1.0f);
    EXPECT_EQ (range.convertFrom0to1 (2.0f), 5000.0f);
    // Just past the centre, the mapped value already exceeds 51 Hz, so it jumps over the band that
    // snaps to the centre.
    EXPECT_GE (range.convertFrom0to1 (0.5001f), 51.0f);
    EXPECT_EQ (range.snapToLegalValue (-7000.0f), -5000.0f);
}

TEST (BandSplitterParameters, SteepnessChoicesNameTheirSlopes)
{
    // Each index step doubles the slope, starting at 12 dB per octave for index 0.
    EXPECT_EQ (BandSplitterParameters::createSteepnessChoices(),
               juce::StringArray ({ "12 dB/Octave", "24 dB/Octave", "48 dB/Octave", "96 dB/Octave" }));
}
} // namespace
