// While bypassed, notes are only remembered as the last note: the tracked band, the note it is
// tracked from and the engines' cut sources stay where the last processed block left them.

#include "core/TollomarPluginProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

namespace
{
using tollomar::ModulationSource;

constexpr int blockSize = 128;
constexpr float widthHz = 1000.0f; // TrackingWidth's default

// A note's frequency, 440 * 2^((note - 69) / 12); not centred, the band runs from it up by the width.
juce::Range<float> bandOfNote (int note, float width)
{
    const auto f = (float) (440.0 * std::pow (2.0, (note - 69) / 12.0));
    return { f, f + width };
}

// The position of a frequency on the 20 Hz to 20 kHz scale: (ln (v - 20) / ln (19980))^2.
double positionOf (float hz)
{
    const auto x = std::log (hz - 20.0f) / std::log (19980.0f);
    return (double) (x * x);
}

struct Event
{
    int note, velocity;
};

struct BypassCase
{
    const char* name;
    std::vector<Event> notesWhileBypassed;
};

class BypassKeepsTheBand : public ::testing::TestWithParam<BypassCase>
{
protected:
    void SetUp() override
    {
        processor.reset (dynamic_cast<TollomarPluginProcessor*> (createPluginFilter()));
        processor->prepareToPlay (48000.0, blockSize);
        set ("EnableKeyTracking", 1.0f);
        set ("TrackingIsCentered", 0.0f);
        process ({ { 60, 100 } });
        process ({}); // the engines read the band before a block's notes move it
        // The width's default comes back from its normalised value a hundredth of a hertz off.
        ASSERT_NEAR (band().getStart(), bandOfNote (60, widthHz).getStart(), 1.0e-3f);
        ASSERT_NEAR (band().getEnd(), bandOfNote (60, widthHz).getEnd(), 0.05f);
    }

    void set (const char* id, float normalisedValue)
    {
        processor->getParameter (juce::String (id))->setValueNotifyingHost (normalisedValue);
    }

    void process (const std::vector<Event>& notes)
    {
        juce::AudioBuffer<double> buffer (2, blockSize);
        buffer.clear();
        juce::MidiBuffer midi;
        for (size_t i = 0; i < notes.size(); ++i)
            midi.addEvent (juce::MidiMessage::noteOn (1, notes[i].note, (juce::uint8) notes[i].velocity), 10 * (int) i);
        processor->processBlock (buffer, midi);
    }

    juce::Range<float> band() const
    {
        const auto& splitter = processor->audioProcessor->bandSplitter;
        return { splitter.getCurrentLowCut(), splitter.getCurrentHighCut() };
    }

    double engineSource (ModulationSource source) const
    {
        return processor->audioProcessor->leftEngine.sources[tollomar::toIndex (source)];
    }

    std::unique_ptr<TollomarPluginProcessor> processor;
};

TEST_P (BypassKeepsTheBand, NotesNeitherMoveTheBandNorBecomeItsNote)
{
    const auto& notes = GetParam().notesWhileBypassed;
    const auto before = band();
    const auto highSourceBefore = engineSource (ModulationSource::CutoffHigh);
    EXPECT_NEAR (highSourceBefore, positionOf (before.getEnd()), 1.0e-6);

    set ("Bypass", 1.0f);
    process (notes);
    EXPECT_EQ (processor->lastMidiNote.load(), notes.back().note) << "the last note is still reported";
    EXPECT_EQ (band(), before);
    EXPECT_EQ (processor->audioProcessor->bandSplitterController.getTrackingController().getNote(), 60);

    // A tracking parameter still reaches the band while bypassed, from the note before the bypass;
    // the engines' cut sources wait for the next processed block.
    set ("TrackingWidth", 0.9f);
    process (notes);
    const auto y = 2.0f * 0.9f - 1.0f;
    const auto newWidth = 50.0f + std::pow (4950.0f, std::sqrt (y));
    const auto widened = bandOfNote (60, newWidth);
    EXPECT_NEAR (band().getStart(), widened.getStart(), 1.0e-3f);
    EXPECT_NEAR (band().getEnd(), widened.getEnd(), 0.05f);
    EXPECT_EQ (engineSource (ModulationSource::CutoffHigh), highSourceBefore);

    set ("Bypass", 0.0f);
    process ({});
    EXPECT_NEAR (band().getStart(), widened.getStart(), 1.0e-3f);
    EXPECT_NEAR (engineSource (ModulationSource::CutoffHigh), positionOf (band().getEnd()), 1.0e-6);
    EXPECT_NEAR (engineSource (ModulationSource::CutoffLow), positionOf (band().getStart()), 1.0e-6);

    process ({ { 72, 100 } });
    EXPECT_NEAR (band().getStart(), bandOfNote (72, newWidth).getStart(), 1.0e-3f) << "a processed note moves it again";
}

INSTANTIATE_TEST_SUITE_P (Notes,
                          BypassKeepsTheBand,
                          ::testing::Values (BypassCase { "OneNote", { { 40, 100 } } },
                                             BypassCase { "SeveralNotes", { { 40, 100 }, { 90, 20 }, { 50, 127 } } },
                                             BypassCase { "VelocityZero", { { 45, 0 } } }),
                          [] (const auto& info) { return std::string (info.param.name); });
} // namespace
