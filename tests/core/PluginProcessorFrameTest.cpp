/*
 * Drives the full plug-in processor, made through JUCE's plug-in factory function, as a host
 * would. Tests check the answers to host queries, that the bypass-parameter lookup stops
 * allocating once answered, and how the last note-on of a block is recorded. They then check
 * several audio guarantees: bit-exact bypass, a fade-in after first preparation, equal results for
 * long and prepared-size blocks, pass-through of extra channels, and the scratch buffer's channel
 * count. The last two compare the float and double paths and check dry output at GlobalMix zero. A
 * fixture prepares each processor at 48 kHz with 256-sample blocks and can run silence to get past
 * start-up smoothing.
 */
#include "core/TollomarPluginProcessor.h"

#include "support/AllocationCounter.h"
#include "support/JucePrinters.h"

#include <gtest/gtest.h>

#include <cmath>

// The plug-in factory function, declared here so the tests create the processor the same way a
// plug-in wrapper does.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;

std::unique_ptr<TollomarPluginProcessor> makeProcessor()
{
    // The cast yields null if the factory returns another processor class, which the first test
    // checks.
    return std::unique_ptr<TollomarPluginProcessor> (dynamic_cast<TollomarPluginProcessor*> (createPluginFilter()));
}

// Writes a sine of amplitude 0.5. Adding the channel index to the phase makes the channels differ,
// and offset continues the phase across consecutive blocks.
template <typename Sample>
void fillWithSine (juce::AudioBuffer<Sample>& buffer, double frequencyHz, int offset = 0)
{
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (channel,
                              i,
                              static_cast<Sample> (0.5 * std::sin (juce::MathConstants<double>::twoPi * frequencyHz * (i + offset) / sampleRate + channel)));
}

void setParameter (TollomarPluginProcessor& processor, const char* id, float normalisedValue)
{
    // Sets a normalised value through the host-notifying path, as host automation would.
    processor.getParameter (juce::String (id))->setValueNotifyingHost (normalisedValue);
}

// Builds a MIDI buffer from sample positions and raw message bytes.
juce::MidiBuffer midiOf (std::initializer_list<std::pair<int, std::vector<juce::uint8>>> events)
{
    juce::MidiBuffer midi;
    for (const auto& [position, bytes] : events)
        midi.addEvent (bytes.data(), static_cast<int> (bytes.size()), position);
    return midi;
}

class PreparedProcessor : public ::testing::Test
{
protected:
    // Every fixture test starts from a processor prepared at the test rate and block size.
    void SetUp() override { processor->prepareToPlay (sampleRate, blockSize); }

    /** Runs silence until the gains' start-up ramp is over. */
    void settle()
    {
        juce::AudioBuffer<double> buffer (2, blockSize);
        juce::MidiBuffer midi;
        // Eight blocks of 256 give 2048 samples, well past the 480-sample ramp measured in the
        // fade-in test.
        for (int i = 0; i < 8; ++i)
        {
            buffer.clear();
            processor->processBlock (buffer, midi);
        }
    }

    std::unique_ptr<TollomarPluginProcessor> processor = makeProcessor();
};
} // namespace

TEST (PluginProcessorFrame, AnswersWhatHostsAsk)
{
    auto processor = makeProcessor();
    ASSERT_NE (processor, nullptr);
    EXPECT_EQ (processor->getName(), "Tollomar");
    EXPECT_TRUE (processor->acceptsMidi());
    EXPECT_FALSE (processor->producesMidi());
    EXPECT_TRUE (processor->supportsDoublePrecisionProcessing());
    EXPECT_EQ (processor->getTailLengthSeconds(), 0.0);
    EXPECT_EQ (processor->getLatencySamples(), 0);
    // Before any note-on the last note reads 84.
    EXPECT_EQ (processor->lastMidiNote.load(), 84);
    EXPECT_EQ (processor->getBypassParameter(), processor->getParameter (juce::String ("Bypass")));
    EXPECT_NE (processor->getBypassParameter(), nullptr);
    // No scratch channels exist until prepareToPlay.
    EXPECT_EQ (processor->scratchBuffer.getNumChannels(), 0);
}

TEST (PluginProcessorFrame, BypassParameterLookupAllocatesNothingOnceAnswered)
{
    // Plug-in wrappers ask for the bypass parameter on the audio thread every block.
    auto processor = makeProcessor();
    ASSERT_NE (processor, nullptr);
    auto* const first = processor->getBypassParameter();
    ASSERT_NE (first, nullptr);

    // Counts allocations for the rest of the scope; the repeated lookup must make none.
    tollomar::testing::ScopedAllocationCounter counter;
    EXPECT_EQ (processor->getBypassParameter(), first);
    EXPECT_EQ (counter.getCount(), 0);
}

struct NoteCase
{
    const char* name;
    std::vector<std::pair<int, std::vector<juce::uint8>>> events;
    int expectedNote;
};

class PluginProcessorNotes : public ::testing::TestWithParam<NoteCase>
{
};

TEST_P (PluginProcessorNotes, RecordsTheLastNoteOnOfTheBlock)
{
    auto processor = makeProcessor();
    processor->prepareToPlay (sampleRate, blockSize);
    juce::AudioBuffer<float> buffer (2, blockSize);
    buffer.clear();

    juce::MidiBuffer midi;
    for (const auto& [position, bytes] : GetParam().events)
        midi.addEvent (bytes.data(), static_cast<int> (bytes.size()), position);

    const auto eventsBefore = midi.getNumEvents();
    processor->processBlock (buffer, midi);
    EXPECT_EQ (processor->lastMidiNote.load(), GetParam().expectedNote);
    // The MIDI buffer is read, not consumed or changed.
    EXPECT_EQ (midi.getNumEvents(), eventsBefore);
}

// In "several", the buffer holds events by position, so the note at position 10 (64, on the second
// channel) is last although it was added second. A velocity of 0 still counts as a note-on.
// Note-offs, controllers, aftertouch and a one-byte message leave the start value 84, and a
// position past the block end still counts.
INSTANTIATE_TEST_SUITE_P (
    Cases,
    PluginProcessorNotes,
    ::testing::Values (NoteCase { "several", { { 0, { 0x90, 60, 100 } }, { 10, { 0x91, 64, 90 } }, { 5, { 0x90, 62, 1 } } }, 64 },
                       NoteCase { "velocityZero", { { 3, { 0x90, 50, 0 } } }, 50 },
                       NoteCase { "othersIgnored", { { 0, { 0x80, 60, 0 } }, { 1, { 0xb0, 7, 100 } }, { 2, { 0xa0, 61, 3 } } }, 84 },
                       NoteCase { "truncatedIgnored", { { 0, { 0x90 } } }, 84 },
                       NoteCase { "outsideTheBlockStillCounts", { { blockSize + 40, { 0x90, 70, 100 } } }, 70 }),
    [] (const auto& info) { return std::string (info.param.name); });

TEST_F (PreparedProcessor, BypassLeavesTheBlockBitForBitButStillTracksNotes)
{
    settle();
    setParameter (*processor, "Bypass", 1.0f);

    juce::AudioBuffer<double> buffer (2, blockSize);
    fillWithSine (buffer, 440.0);
    // Copied before processing so the exact comparison below has the untouched input.
    const juce::AudioBuffer<double> input (buffer);
    auto midi = midiOf ({ { 0, { 0x90, 40, 100 } } });
    processor->processBlock (buffer, midi);

    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < blockSize; ++i)
            ASSERT_EQ (buffer.getSample (channel, i), input.getSample (channel, i));

    EXPECT_EQ (processor->lastMidiNote.load(), 40);
}

TEST_F (PreparedProcessor, FadesInFromSilenceAfterTheFirstPreparation)
{
    juce::AudioBuffer<double> buffer (2, blockSize * 4);
    for (int channel = 0; channel < 2; ++channel)
        juce::FloatVectorOperations::fill (buffer.getWritePointer (channel), 0.5, buffer.getNumSamples());

    juce::MidiBuffer midi;
    processor->processBlock (buffer, midi);

    // 0.01 s at 48 kHz is 480 samples, and the checks read samples 120, 240 and 960 of a constant
    // 0.5 input. The output is near 0 at the start, rising between the first two, and near 0.5
    // after twice the ramp.
    const auto rampSamples = static_cast<int> (0.01 * sampleRate);
    EXPECT_NEAR (buffer.getSample (0, 0), 0.0, 0.01);
    EXPECT_LT (std::abs (buffer.getSample (0, rampSamples / 4)), std::abs (buffer.getSample (0, rampSamples / 2)));
    EXPECT_NEAR (std::abs (buffer.getSample (0, rampSamples * 2)), 0.5, 0.05);
}

TEST_F (PreparedProcessor, LongHostBlocksMatchBlocksOfThePreparedSize)
{
    auto reference = makeProcessor();
    reference->prepareToPlay (sampleRate, blockSize);

    // 3 × 256 + 17 = 785 samples: one call here, and blocks of 256, 256, 256 and 17 on the
    // reference.
    constexpr int longBlock = blockSize * 3 + 17;
    juce::AudioBuffer<double> whole (2, longBlock);
    fillWithSine (whole, 300.0);
    juce::AudioBuffer<double> pieces (whole);

    juce::MidiBuffer midi;
    processor->processBlock (whole, midi);

    for (int start = 0; start < longBlock; start += blockSize)
    {
        const auto length = juce::jmin (blockSize, longBlock - start);
        // This buffer refers to the samples of pieces from start onwards without copying, so the
        // reference processor writes its output into pieces in place.
        juce::AudioBuffer<double> piece (pieces.getArrayOfWritePointers(), 2, start, length);
        reference->processBlock (piece, midi);
    }

    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < longBlock; ++i)
            ASSERT_DOUBLE_EQ (whole.getSample (channel, i), pieces.getSample (channel, i)) << "sample " << i;
}

TEST_F (PreparedProcessor, OddChannelCountsNeverCrashAndExtraChannelsPassThrough)
{
    juce::MidiBuffer midi;

    // First no channels, then no samples: each call must simply return.
    juce::AudioBuffer<double> none (0, blockSize);
    processor->processBlock (none, midi);

    juce::AudioBuffer<float> noneFloat (0, blockSize);
    processor->processBlock (noneFloat, midi);

    juce::AudioBuffer<double> empty (2, 0);
    processor->processBlock (empty, midi);

    juce::AudioBuffer<double> many (6, blockSize);
    fillWithSine (many, 1000.0);
    const juce::AudioBuffer<double> input (many);
    processor->processBlock (many, midi);
    // Channels beyond the first two come back unchanged.
    for (int channel = 2; channel < 6; ++channel)
        for (int i = 0; i < blockSize; ++i)
            ASSERT_EQ (many.getSample (channel, i), input.getSample (channel, i));

    // 2 × 256 + 3 = 515 samples, longer than the prepared size and not a multiple of it.
    juce::AudioBuffer<float> manyFloat (6, blockSize * 2 + 3);
    fillWithSine (manyFloat, 1000.0);
    const juce::AudioBuffer<float> inputFloat (manyFloat);
    processor->processBlock (manyFloat, midi);
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < manyFloat.getNumSamples(); ++i)
            ASSERT_TRUE (std::isfinite (manyFloat.getSample (channel, i)));
    for (int channel = 2; channel < 6; ++channel)
        for (int i = 0; i < manyFloat.getNumSamples(); ++i)
            ASSERT_EQ (manyFloat.getSample (channel, i), inputFloat.getSample (channel, i)) << "channel " << channel;
}

TEST_F (PreparedProcessor, AMonoFloatBlockShrinksTheScratchBufferUntilTheNextPreparation)
{
    juce::MidiBuffer midi;
    juce::AudioBuffer<float> mono (1, blockSize);
    mono.clear();
    processor->processBlock (mono, midi);
    // One float channel shrinks the scratch buffer to one channel.
    EXPECT_EQ (processor->scratchBuffer.getNumChannels(), 1);

    juce::AudioBuffer<float> stereo (2, blockSize);
    fillWithSine (stereo, 500.0);
    const juce::AudioBuffer<float> input (stereo);
    processor->processBlock (stereo, midi);
    // With the scratch buffer at one channel, the second channel of a stereo block comes back
    // unchanged.
    for (int i = 0; i < blockSize; ++i)
        ASSERT_EQ (stereo.getSample (1, i), input.getSample (1, i));

    processor->prepareToPlay (sampleRate, blockSize);
    // Preparing again restores two channels.
    EXPECT_EQ (processor->scratchBuffer.getNumChannels(), 2);
}

TEST_F (PreparedProcessor, FloatAndDoublePathsAgree)
{
    auto doubleProcessor = makeProcessor();
    doubleProcessor->prepareToPlay (sampleRate, blockSize);

    juce::MidiBuffer midi;
    for (int block = 0; block < 6; ++block)
    {
        juce::AudioBuffer<float> floats (2, blockSize);
        // The offset makes the six blocks one continuous sine for both processors.
        fillWithSine (floats, 220.0, block * blockSize);
        juce::AudioBuffer<double> doubles (2, blockSize);
        fillWithSine (doubles, 220.0, block * blockSize);

        processor->processBlock (floats, midi);
        doubleProcessor->processBlock (doubles, midi);

        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < blockSize; ++i)
                ASSERT_NEAR (floats.getSample (channel, i), doubles.getSample (channel, i), 1e-6);
    }
}

TEST_F (PreparedProcessor, GlobalMixZeroOutputsThePreGainedInput)
{
    setParameter (*processor, "GlobalMix", 0.0f);
    setParameter (*processor, "PreGain", 0.75f); // +10 dB
    settle();
    settle(); // the mixer's own smoothing

    juce::AudioBuffer<double> buffer (2, blockSize);
    fillWithSine (buffer, 440.0);
    const juce::AudioBuffer<double> input (buffer);
    juce::MidiBuffer midi;
    processor->processBlock (buffer, midi);

    // +10 dB is 10^(10/20) ≈ 3.162. With the mix fully dry, each sample is the input times that
    // gain, to within 1e-9.
    const auto gain = std::pow (10.0, 10.0 / 20.0);
    for (int i = 0; i < blockSize; ++i)
        ASSERT_NEAR (buffer.getSample (0, i), input.getSample (0, i) * gain, 1e-9);
}
