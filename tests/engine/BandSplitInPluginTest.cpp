/*
 * Runs the full plugin from createPluginFilter and checks that its band splitter follows the
 * host-facing parameters. The band takes the static cuts by default and the last note-on when key
 * tracking is enabled, and it does not move during bypassed blocks. Gain through the middle band
 * is checked at several sample rates and steepnesses. Helpers set normalised parameter values,
 * push silent blocks so MIDI and parameter changes take effect, and read the splitter's current
 * cuts. Another helper measures steady-state sine gain. Each test builds its own processor and
 * calls prepareToPlay before any block.
 */
#include "core/FrequencyRange.h"
#include "core/TollomarPluginProcessor.h"
#include "engine/BandRule.h"
#include "engine/BandSplitterParameters.h"

#include <gtest/gtest.h>

#include <cmath>

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

namespace
{
// Block length shared by every helper here.
constexpr int blockSize = 256;
constexpr double pi = 3.141592653589793;

// The factory's raw pointer is cast to the concrete type so tests can reach audioProcessor and
// lastMidiNote.
std::unique_ptr<TollomarPluginProcessor> makeProcessor()
{
    return std::unique_ptr<TollomarPluginProcessor> (dynamic_cast<TollomarPluginProcessor*> (createPluginFilter()));
}

// An unknown id records a fatal failure and returns from this helper only. The calling test then
// carries on with the parameter unset.
void setParameter (TollomarPluginProcessor& processor, const char* id, float normalisedValue)
{
    auto* parameter = processor.getParameter (juce::String (id));
    ASSERT_NE (parameter, nullptr) << id;
    // setValueNotifyingHost takes a normalised 0..1 value, not hertz or a choice index.
    parameter->setValueNotifyingHost (normalisedValue);
}

// Keeps the engines out of the way where they exist, so the middle band is the band itself.
void disableEngines (TollomarPluginProcessor& processor)
{
    // A missing id is skipped here rather than failed, so the helper also works on a processor
    // that lacks these parameters.
    for (const auto* id : { "Left_Enable", "Right_Enable" })
        if (auto* parameter = processor.getParameter (juce::String (id)))
            parameter->setValueNotifyingHost (0.0f);
}

// The tests call this after changing parameters and before reading the band, so that one processed
// block lies between the change and the check. By default it sends no MIDI.
void processSilence (TollomarPluginProcessor& processor, juce::MidiBuffer midi = {})
{
    juce::AudioBuffer<double> buffer (2, blockSize);
    buffer.clear();
    processor.processBlock (buffer, midi);
}

// The note-on sits at sample offset 17, which is inside any block used here.
juce::MidiBuffer noteOn (int note, int velocity)
{
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) velocity), 17);
    return midi;
}

// Returns the splitter's live cuts as a range, so it compares directly with trackedBand.
juce::Range<float> bandOf (TollomarPluginProcessor& processor)
{
    const auto& splitter = processor.audioProcessor->bandSplitter;
    return { splitter.getCurrentLowCut(), splitter.getCurrentHighCut() };
}

// The band the splitter should take for a note, from the processor's own tracking parameters.
juce::Range<float> trackedBand (TollomarPluginProcessor& processor, int note)
{
    // Offset and width are stored normalised, so they are mapped back to hertz through the same
    // trackingRange the parameter declarations use.
    const auto& range = tollomar::BandSplitterParameters::trackingRange;
    const auto offset = range.convertFrom0to1 (processor.getParameter (juce::String ("TrackingOffset"))->getValue());
    const auto width = range.convertFrom0to1 (processor.getParameter (juce::String ("TrackingWidth"))->getValue());
    const auto centered = processor.getParameter (juce::String ("TrackingIsCentered"))->getValue() != 0.0f;
    // Both shifts are passed as zero, so this only matches while the octave and semitone shifts
    // stay at their defaults. The raw tracking band is then passed through applyBandRule, which
    // the tests expect the processor to apply too.
    const auto band = tollomar::computeTrackingBand (offset, width, centered, note, 0, 0);
    return tollomar::applyBandRule (band.getStart(), band.getEnd());
}

// Output over input RMS of a sine through the processor, measured after it settles.
double gainOfSine (TollomarPluginProcessor& processor, double frequencyHz, double sampleRate, double& peak)
{
    // Covers 0.3 s of audio in whole blocks. At 48000 Hz that is 14400 samples, so 56 blocks, and
    // the remainder is dropped.
    const auto numBlocks = (int) (0.3 * sampleRate) / blockSize;
    double inputEnergy = 0.0, outputEnergy = 0.0;
    juce::MidiBuffer midi;
    juce::AudioBuffer<double> buffer (2, blockSize);
    int sampleIndex = 0;

    for (int b = 0; b < numBlocks; ++b)
    {
        // Both channels carry the same 0.5-amplitude sine. sampleIndex keeps counting across
        // blocks, so the phase stays continuous from block to block.
        for (int i = 0; i < blockSize; ++i, ++sampleIndex)
            for (int channel = 0; channel < 2; ++channel)
                buffer.setSample (channel, i, 0.5 * std::sin (2.0 * pi * frequencyHz * sampleIndex / sampleRate));

        // Only the second half of the blocks is measured, which leaves the first half for the
        // filters to settle.
        const auto measuring = b >= numBlocks / 2;
        if (measuring)
            inputEnergy += std::pow (buffer.getRMSLevel (0, 0, blockSize), 2.0);

        processor.processBlock (buffer, midi);

        // peak is only ever raised, and it is raised over every block including the settling ones.
        // Callers start it at zero and may share it across several calls.
        for (int i = 0; i < blockSize; ++i)
            peak = std::max (peak, std::abs (buffer.getSample (0, i)));

        if (measuring)
            outputEnergy += std::pow (buffer.getRMSLevel (0, 0, blockSize), 2.0);
    }

    // All blocks have the same length, so summing the squared block RMS values and taking the root
    // of the ratio gives the output-over-input RMS for the whole measured span.
    return std::sqrt (outputEnergy / inputEnergy);
}

//==============================================================================
TEST (BandSplitInPlugin, FollowsTheStaticCutsByDefault)
{
    auto processor = makeProcessor();
    processor->prepareToPlay (48000.0, blockSize);
    processSilence (*processor, noteOn (60, 100));

    // About 370.16 and 2952.59 Hz, which are the declared defaults of StaticA and StaticB.
    EXPECT_NEAR (bandOf (*processor).getStart(), 370.16f, 0.01f);
    EXPECT_NEAR (bandOf (*processor).getEnd(), 2952.59f, 0.01f);

    setParameter (*processor, "StaticA", 0.75f);
    setParameter (*processor, "StaticB", 0.25f);
    // The next block picks up both static changes. The band is read back as a lower and upper
    // edge, whichever parameter produced each.
    processSilence (*processor);
    EXPECT_NEAR (bandOf (*processor).getStart(), 161.35f, 0.01f);
    EXPECT_NEAR (bandOf (*processor).getEnd(), 5321.82f, 0.01f);
}

TEST (BandSplitInPlugin, KeyTrackingFollowsTheLastNoteOnWhateverItsVelocity)
{
    auto processor = makeProcessor();
    processor->prepareToPlay (48000.0, blockSize);
    setParameter (*processor, "EnableKeyTracking", 1.0f);

    // Before any note the band follows the initial note, C6.
    processSilence (*processor);
    EXPECT_EQ (bandOf (*processor), trackedBand (*processor, 84));
    // 546.50 is C6 at 1046.50 Hz minus half of the default 1000 Hz centred width.
    EXPECT_NEAR (bandOf (*processor).getStart(), 546.50f, 0.1f);

    processSilence (*processor, noteOn (60, 100));
    EXPECT_EQ (bandOf (*processor), trackedBand (*processor, 60));

    // A note-on with velocity zero still moves the band. It is treated as a note here, not as a
    // note-off.
    processSilence (*processor, noteOn (72, 0));
    EXPECT_EQ (bandOf (*processor), trackedBand (*processor, 72));

    // Turning tracking off brings the static cuts back at once; notes are then only remembered.
    setParameter (*processor, "EnableKeyTracking", 0.0f);
    processSilence (*processor, noteOn (90, 64));
    // Even though note 90 arrived in this block, the low edge stays on the static cut.
    EXPECT_NEAR (bandOf (*processor).getStart(), 370.16f, 0.01f);

    setParameter (*processor, "EnableKeyTracking", 1.0f);
    processSilence (*processor);
    // Turning tracking back on uses note 90, which was remembered while tracking was off, without
    // any new note-on.
    EXPECT_EQ (bandOf (*processor), trackedBand (*processor, 90));
}

TEST (BandSplitInPlugin, BypassedBlocksDoNotMoveTheBand)
{
    auto processor = makeProcessor();
    processor->prepareToPlay (44100.0, blockSize);
    setParameter (*processor, "EnableKeyTracking", 1.0f);
    // Bypass is set before the note arrives, so the only block processed here is bypassed.
    setParameter (*processor, "Bypass", 1.0f);
    processSilence (*processor, noteOn (40, 100));
    // The processor still records the note even though the block was bypassed.
    EXPECT_EQ (processor->lastMidiNote.load(), 40);

    // The note is only picked up by the band from the next note-on of an unbypassed block.
    EXPECT_EQ (processor->audioProcessor->bandSplitterController.getTrackingController().getNote(), 84);
}

TEST (BandSplitInPlugin, MiddleBandCarriesThePreGainTwice)
{
    auto processor = makeProcessor();
    processor->prepareToPlay (48000.0, blockSize);
    disableEngines (*processor);
    setParameter (*processor, "Solo", 1.0f);
    setParameter (*processor, "SteepnessA", 1.0f);
    setParameter (*processor, "SteepnessB", 1.0f);
    setParameter (*processor, "PreGain", 0.65f); // +6 dB

    double peak = 0.0;
    // The expected gain is 10^(12/20), about 3.98. Solo leaves only the middle band, and the
    // steepest slopes keep the 1 kHz tone well inside the default cuts, so only the doubled 6 dB
    // pre-gain remains.
    EXPECT_NEAR (gainOfSine (*processor, 1000.0, 48000.0, peak), std::pow (10.0, 12.0 / 20.0), 0.02);
}

//==============================================================================
struct RateCase
{
    double sampleRate;
    // Steepness choice index, 0..3.
    int steepness;
};

class BandSplitAtRate : public ::testing::TestWithParam<RateCase>
{
};

TEST_P (BandSplitAtRate, SoloPassesTheBandAndStopsTheRest)
{
    const auto& c = GetParam();
    auto processor = makeProcessor();
    processor->prepareToPlay (c.sampleRate, blockSize);
    disableEngines (*processor);
    setParameter (*processor, "Solo", 1.0f);
    // index/3 lands exactly on one of the four choices; for example, index 2 becomes 0.667.
    setParameter (*processor, "SteepnessA", (float) c.steepness / 3.0f);
    setParameter (*processor, "SteepnessB", (float) c.steepness / 3.0f);

    double peak = 0.0;
    // 1000 Hz lies inside the default band and 60 Hz lies below its low cut. The same peak
    // variable collects both runs.
    const auto pass = gainOfSine (*processor, 1000.0, c.sampleRate, peak);
    const auto stop = gainOfSine (*processor, 60.0, c.sampleRate, peak);

    // The gentlest pairs still take about 3 % off a tone between cuts three octaves apart.
    EXPECT_NEAR (pass, 1.0, 0.05);
    // The stop limit halves with each steepness step, from 0.05 at index 0 down to 0.00625 at
    // index 3.
    EXPECT_LT (stop, 0.05 / (1 << c.steepness));
    EXPECT_TRUE (std::isfinite (peak));
    // The sine has amplitude 0.5, so a peak at or above 1 would mean the filters overshoot or
    // ring.
    EXPECT_LT (peak, 1.0);
}

TEST_P (BandSplitAtRate, TrackedBandAtTheTopOfTheRangeStaysStable)
{
    const auto& c = GetParam();
    auto processor = makeProcessor();
    processor->prepareToPlay (c.sampleRate, blockSize);
    disableEngines (*processor);
    setParameter (*processor, "SteepnessA", (float) c.steepness / 3.0f);
    setParameter (*processor, "SteepnessB", (float) c.steepness / 3.0f);
    setParameter (*processor, "EnableKeyTracking", 1.0f);
    // A normalised 1.0 selects the last octave-shift choice, +4.
    setParameter (*processor, "TrackingOctaveShift", 1.0f);
    processSilence (*processor, noteOn (127, 100));
    // Note 127 raised four octaves is far above the range, so the band is expected to sit in the
    // top 50 Hz, at 19950..20000.
    EXPECT_EQ (bandOf (*processor), juce::Range<float> (19950.0f, 20000.0f));

    // Without Solo the bands add up again: a mid-range tone comes through whole.
    double peak = 0.0;
    const auto gain = gainOfSine (*processor, 1000.0, c.sampleRate, peak);
    // The tolerance is 3 %, and it has to hold even with the cuts pinned at the top of the range.
    EXPECT_NEAR (gain, 1.0, 0.03);
    EXPECT_TRUE (std::isfinite (peak));
    EXPECT_LT (peak, 1.0);
}

// Each rate is paired with two of the four steepness indices, and every index appears at least
// twice across the rates.
INSTANTIATE_TEST_SUITE_P (RatesAndSteepnesses,
                          BandSplitAtRate,
                          ::testing::Values (RateCase { 22050.0, 0 }, RateCase { 22050.0, 3 },
                                             RateCase { 44100.0, 0 }, RateCase { 44100.0, 1 },
                                             RateCase { 48000.0, 2 }, RateCase { 48000.0, 3 },
                                             RateCase { 96000.0, 1 }, RateCase { 96000.0, 3 },
                                             RateCase { 192000.0, 0 }, RateCase { 192000.0, 2 }));
} // namespace
