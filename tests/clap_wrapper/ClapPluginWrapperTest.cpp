// The CLAP wrapper around a probe processor that records what reaches it, driven through the
// same small host as the built module: editor gestures to the host, host values to the
// parameters' listeners, notes to the MIDI buffer, precision, life cycle.
#include "host/ClapHost.h"

#include "ClapAbiExtensions.h"
#include "ClapPluginWrapper.h"
#include "IStateRestoreReport.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include <X11/Xlib.h>

using namespace clap_test;

namespace
{
// Every activation uses this rate, and most blocks use this many frames; a note placed past the
// block lands on its last sample, 127.
constexpr double sampleRate = 48000.0;
constexpr uint32_t blockSize = 128;

/** Records what the wrapper does to it; nothing in processBlock allocates. */
class ProbeProcessor : public juce::AudioProcessor
{
public:
    // The probe has stereo buses and two parameters, Gain and Flag. Reserving 64 MIDI entries up
    // front lets record() stay within capacity, so processBlock never allocates; the allocation
    // test depends on that.
    explicit ProbeProcessor (bool withEditorToUse = false)
        : juce::AudioProcessor (BusesProperties()
                                    .withInput ("Input", juce::AudioChannelSet::stereo())
                                    .withOutput ("Output", juce::AudioChannelSet::stereo())),
          withEditor (withEditorToUse)
    {
        // Gain spans 0 to 2 with a default of 1, which is 0.5 normalised. A host value of 0.25
        // therefore gives a gain of 0.5, so an input of 0.5 comes out as 0.25.
        addParameter (gain = new juce::AudioParameterFloat ({ "Gain", 1 }, "Gain", 0.0f, 2.0f, 1.0f));
        // Both parameter IDs carry version hint 1. Tests reach their CLAP ids through idOf() with
        // the same "Gain" and "Flag" strings.
        addParameter (flag = new juce::AudioParameterBool ({ "Flag", 1 }, "Flag", false));
        receivedMidi.reserve (64);
    }

    const juce::String getName() const override { return "Probe"; }
    // The call is counted and its arguments kept, so the life-cycle test can check what activate
    // passes on.
    void prepareToPlay (double rate, int maxBlock) override
    {
        ++prepareCalls;
        preparedRate = rate;
        preparedBlock = maxBlock;
    }
    void releaseResources() override { ++releaseCalls; }
    void reset() override { ++resetCalls; }

    // Each precision has its own counter, so a test can see which overload the host's buffers
    // selected. Both overloads record MIDI before applying the gain.
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override
    {
        ++floatBlocks;
        record (midi);
        buffer.applyGain (gain->get());
    }

    void processBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi) override
    {
        ++doubleBlocks;
        record (midi);
        buffer.applyGain (gain->get());
    }

    bool supportsDoublePrecisionProcessing() const override { return true; }
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return withEditor; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    // Saved state is always the five bytes "probe".
    void getStateInformation (juce::MemoryBlock& block) override { block.append ("probe", 5); }
    // The restored bytes are kept as text. The gain is then changed through setValueNotifyingHost,
    // the way a processor that restores through its parameters would. Tests check that this change
    // is not reported back to the host as an edit; 0.75 normalised is a gain of 1.5.
    void setStateInformation (const void* data, int size) override
    {
        restored = juce::String::fromUTF8 (static_cast<const char*> (data), size);
        gain->setValueNotifyingHost (0.75f); // a processor that restores through its parameters
    }

    // One recorded MIDI message: its sample offset, its status byte and up to two data bytes.
    // Bytes the message lacks are stored as zero.
    struct Midi
    {
        int samplePosition;
        uint8_t status, data1, data2;
    };

    const bool withEditor;
    juce::AudioParameterFloat* gain;
    juce::AudioParameterBool* flag;
    // Only ProbeEditor's timer increments this. It therefore grows only while JUCE's message loop
    // is being driven.
    int editorTimerTicks = 0;
    std::vector<Midi> receivedMidi;
    int prepareCalls = 0, releaseCalls = 0, resetCalls = 0, floatBlocks = 0, doubleBlocks = 0;
    double preparedRate = 0.0;
    int preparedBlock = 0;
    juce::String restored;

private:
    // Messages past the reserved 64 are dropped rather than growing the vector, which keeps the
    // audio thread free of allocation. The status is data[0], and shorter messages get zero for
    // the missing data bytes.
    void record (const juce::MidiBuffer& midi)
    {
        for (const auto metadata : midi)
            if (receivedMidi.size() < receivedMidi.capacity())
                receivedMidi.push_back ({ metadata.samplePosition, metadata.data[0],
                                          metadata.numBytes > 1 ? metadata.data[1] : uint8_t {},
                                          metadata.numBytes > 2 ? metadata.data[2] : uint8_t {} });
    }
};

/** A fixed-size editor whose timer shows that JUCE's message loop runs. */
class ProbeEditor : public juce::AudioProcessorEditor, private juce::Timer
{
public:
    // These are the editor's unscaled size. At scale 1.5 the GUI test expects the wrapper to
    // report 450 by 300.
    static constexpr int width = 300;
    static constexpr int height = 200;

    // The 5 ms timer only fires if something pumps JUCE's message queue. Counting its ticks shows
    // whether the wrapper drives that loop from the host's timer.
    explicit ProbeEditor (ProbeProcessor& processorToUse) : juce::AudioProcessorEditor (processorToUse), probe (processorToUse)
    {
        setSize (width, height);
        startTimer (5);
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::darkgrey); }

private:
    void timerCallback() override { ++probe.editorTimerTicks; }

    ProbeProcessor& probe;
};

// No editor is built unless withEditor is set, and hasEditor() answers the same way. A probe
// without one should therefore offer no gui extension.
juce::AudioProcessorEditor* ProbeProcessor::createEditor()
{
    return withEditor ? new ProbeEditor (*this) : nullptr;
}

// CLAP reads the feature list up to its terminating null pointer.
const char* probeFeatures[] { "audio-effect", nullptr };
const clap_plugin_descriptor_t probeDescriptor { { 1, 2, 0 }, "test.probe", "Probe", "Test", "", "", "", "1.0.0", "Probe", probeFeatures };

/** Counts what a parameter tells its listeners. */
struct ListenerProbe : juce::AudioProcessorParameter::Listener
{
    // Counts value notifications and keeps the last value. The host-value test uses this to show
    // that listeners run on the main thread and not during process().
    void parameterValueChanged (int, float newValue) override
    {
        ++changes;
        lastValue = newValue;
    }
    void parameterGestureChanged (int, bool) override {}

    int changes = 0;
    float lastValue = -1.0f;
};

// The host's factory creates the wrapper, and the wrapper's processor factory stores a non-owning
// pointer to the probe while the wrapper owns it. probe stays null if the factory never ran, which
// is why each test asserts on it first.
class ClapWrapperWithProbe : public ::testing::Test
{
protected:
    // probe is declared before host, so its nullptr initialiser runs before the host constructor
    // calls the factory that sets it. In the opposite order, the initialiser would wipe out the
    // pointer the factory had just stored.
    explicit ClapWrapperWithProbe (bool withEditor = false)
        : host ([this, withEditor] (const clap_host_t& clapHost) {
              return exl::ClapPluginWrapper::Create (probeDescriptor, clapHost, [this, withEditor] {
                  auto made = std::make_unique<ProbeProcessor> (withEditor);
                  probe = made.get();
                  return std::unique_ptr<juce::AudioProcessor> (std::move (made));
              });
          })
    {
    }

    // Tests look up CLAP parameter ids through parameterIdFor rather than hard-coding numbers.
    static clap_id idOf (const std::string& text) { return parameterIdFor (text); }

    // The params extension is dereferenced as returned, because the probe always declares Gain and
    // Flag.
    const clap_plugin_params_t& params() const { return *host.extension<clap_plugin_params_t> (CLAP_EXT_PARAMS); }

    ProbeProcessor* probe = nullptr;
    ClapHost host;
};

// Keeps only parameter values and gesture begin and end events, in their original order, so that
// other output events do not affect the counts the tests check.
std::vector<ClapEvent> gesturesAndValues (const OutputEvents& out)
{
    std::vector<ClapEvent> kept;
    for (const auto& event : out.events)
        if (event.header.type == CLAP_EVENT_PARAM_VALUE || event.header.type == CLAP_EVENT_PARAM_GESTURE_BEGIN
            || event.header.type == CLAP_EVENT_PARAM_GESTURE_END)
            kept.push_back (event);
    return kept;
}
} // namespace

// The wrapper is expected to leave wrapperType undefined. Without an editor, get_extension should
// return null for the GUI.
TEST_F (ClapWrapperWithProbe, CreatesTheProcessorWithoutAWrapperType)
{
    ASSERT_NE (host.plugin(), nullptr);
    ASSERT_NE (probe, nullptr);
    EXPECT_EQ (probe->wrapperType, juce::AudioProcessor::wrapperType_Undefined);
    EXPECT_EQ (host.plugin()->get_extension (host.plugin(), CLAP_EXT_GUI), nullptr) << "no editor, no gui extension";
}

// With no process() running, an editor gesture should make the wrapper request a flush. The flush
// should then return begin, value 0.25 and end for Gain in that order, and a second flush nothing.
TEST_F (ClapWrapperWithProbe, EditorGestureWhileStoppedAsksForAFlushAndArrivesInOrder)
{
    ASSERT_NE (probe, nullptr);

    probe->gain->beginChangeGesture();
    probe->gain->setValueNotifyingHost (0.25f);
    probe->gain->endChangeGesture();
    EXPECT_GT (host.flushRequests, 0);

    InputEvents none;
    OutputEvents out;
    params().flush (host.plugin(), none.list(), out.list());

    const auto events = gesturesAndValues (out);
    ASSERT_EQ (events.size(), 3u);
    EXPECT_EQ (events[0].header.type, CLAP_EVENT_PARAM_GESTURE_BEGIN);
    EXPECT_EQ (events[0].paramGesture.param_id, idOf ("Gain"));
    EXPECT_EQ (events[1].header.type, CLAP_EVENT_PARAM_VALUE);
    EXPECT_EQ (events[1].paramValue.param_id, idOf ("Gain"));
    EXPECT_DOUBLE_EQ (events[1].paramValue.value, 0.25);
    EXPECT_EQ (events[2].header.type, CLAP_EVENT_PARAM_GESTURE_END);
    EXPECT_EQ (events[2].paramGesture.param_id, idOf ("Gain"));

    OutputEvents again;
    params().flush (host.plugin(), none.list(), again.list());
    EXPECT_TRUE (again.events.empty()) << "each event goes to the host once";
}

// While the plug-in is processing, no flush is requested. The gesture's three events leave with
// the next process() instead, and the value event sits between the two gesture events.
TEST_F (ClapWrapperWithProbe, EditorGestureWhileProcessingGoesOutWithTheNextBlock)
{
    ASSERT_NE (probe, nullptr);
    ASSERT_TRUE (host.start (sampleRate, blockSize));

    probe->flag->beginChangeGesture();
    probe->flag->setValueNotifyingHost (1.0f);
    probe->flag->endChangeGesture();
    EXPECT_EQ (host.flushRequests, 0) << "the running process collects them";

    std::vector<std::vector<float>> audio (2, std::vector<float> (blockSize, 0.5f));
    InputEvents in;
    OutputEvents out;
    EXPECT_EQ (host.process (audio, in, out), CLAP_PROCESS_CONTINUE);

    const auto events = gesturesAndValues (out);
    ASSERT_EQ (events.size(), 3u);
    EXPECT_EQ (events[1].paramValue.param_id, idOf ("Flag"));
    EXPECT_DOUBLE_EQ (events[1].paramValue.value, 1.0);
}

// A host value at sample 4 changes the parameter on the audio thread, and audio[0][0] shows it
// applies to the whole block from sample 0. Listeners hear of it only when the main thread runs.
// The next block must output no event for it.
TEST_F (ClapWrapperWithProbe, HostValuesReachListenersOnTheMainThreadWithoutEcho)
{
    ASSERT_NE (probe, nullptr);
    ListenerProbe listener;
    probe->gain->addListener (&listener);
    ASSERT_TRUE (host.start (sampleRate, blockSize));

    std::vector<std::vector<float>> audio (2, std::vector<float> (blockSize, 0.5f));
    InputEvents in;
    in.events.push_back (makeParamValue (idOf ("Gain"), 0.25, 4));
    OutputEvents out;
    EXPECT_EQ (host.process (audio, in, out), CLAP_PROCESS_CONTINUE);

    EXPECT_FLOAT_EQ (static_cast<juce::AudioProcessorParameter*> (probe->gain)->getValue(), 0.25f);
    EXPECT_FLOAT_EQ (audio[0][0], 0.25f) << "the value applies to the block it arrives in (gain 0.5)";
    EXPECT_EQ (listener.changes, 0) << "no listener runs on the audio thread";

    host.runMainThread();
    EXPECT_EQ (listener.changes, 1);
    EXPECT_FLOAT_EQ (listener.lastValue, 0.25f);

    OutputEvents next;
    EXPECT_EQ (host.process (audio, InputEvents {}, next), CLAP_PROCESS_CONTINUE);
    EXPECT_TRUE (gesturesAndValues (next).empty()) << "a host change is not sent back to the host";
    probe->gain->removeListener (&listener);
}

TEST_F (ClapWrapperWithProbe, NotesReachTheMidiBufferAtTheirOffsets)
{
    ASSERT_NE (probe, nullptr);
    ASSERT_TRUE (host.start (sampleRate, blockSize));

    std::vector<std::vector<double>> audio (2, std::vector<double> (blockSize, 0.0));
    InputEvents in;
    in.events.push_back (makeNoteOn (60, 0.5, 3));
    in.events.push_back (makeNoteOn (61, 0.0, 9, 2)); // still a note-on in CLAP
    in.events.push_back (makeMidi (0x91, 62, 100, 20));
    in.events.push_back (makeMidi (0x80, 60, 0, 40));
    in.events.push_back (makeNoteOn (63, 1.0, 5000)); // past the block: its last sample
    OutputEvents out;
    EXPECT_EQ (host.process (audio, in, out), CLAP_PROCESS_CONTINUE);

    ASSERT_EQ (probe->receivedMidi.size(), 5u);
    const auto expectMidi = [&] (size_t index, int position, int status, int data1, int data2) {
        SCOPED_TRACE (index);
        EXPECT_EQ (probe->receivedMidi[index].samplePosition, position);
        EXPECT_EQ (probe->receivedMidi[index].status, status);
        EXPECT_EQ (probe->receivedMidi[index].data1, data1);
        EXPECT_EQ (probe->receivedMidi[index].data2, data2);
    };
    expectMidi (0, 3, 0x90, 60, 64);
    expectMidi (1, 9, 0x92, 61, 1);
    expectMidi (2, 20, 0x91, 62, 100);
    expectMidi (3, 40, 0x80, 60, 0);
    expectMidi (4, static_cast<int> (blockSize) - 1, 0x90, 63, 127);
}

// Each case is a note-on with key 60+i at sample i, so the recorded order matches the table.
TEST_F (ClapWrapperWithProbe, NoteVelocitiesOutsideTheUnitRangeAreClamped)
{
    ASSERT_NE (probe, nullptr);
    ASSERT_TRUE (host.start (sampleRate, blockSize));

    struct VelocityCase
    {
        double velocity;
        uint8_t expectedMidi;
    };
    // Infinity, overflowing values and anything above 1 give 127. Negative values, negative
    // infinity and NaN give 1, the lowest velocity that is still a note-on.
    const VelocityCase cases[] { { std::numeric_limits<double>::infinity(), 127 },
                                 { 1e300, 127 },
                                 { 2.0, 127 },
                                 { -std::numeric_limits<double>::infinity(), 1 },
                                 { -0.5, 1 },
                                 { std::numeric_limits<double>::quiet_NaN(), 1 } };

    std::vector<std::vector<float>> audio (2, std::vector<float> (blockSize, 0.0f));
    InputEvents in;
    for (size_t i = 0; i < std::size (cases); ++i)
        in.events.push_back (makeNoteOn (static_cast<int16_t> (60 + i), cases[i].velocity, static_cast<uint32_t> (i)));
    OutputEvents out;
    EXPECT_EQ (host.process (audio, in, out), CLAP_PROCESS_CONTINUE);

    ASSERT_EQ (probe->receivedMidi.size(), std::size (cases));
    for (size_t i = 0; i < std::size (cases); ++i)
        EXPECT_EQ (probe->receivedMidi[i].data2, cases[i].expectedMidi) << "velocity " << cases[i].velocity;
}

// A header that claims less than its type needs is a host fault; the fields past it are not read.
TEST_F (ClapWrapperWithProbe, EventsShorterThanTheirTypeAreIgnored)
{
    // Every event's size is set to the header plus four bytes, too short for any of these event
    // types. None of them should apply: Gain keeps its 0.5 default and no MIDI is recorded. The
    // flush at the end also receives the same short events.
    ASSERT_NE (probe, nullptr);
    ASSERT_TRUE (host.start (sampleRate, blockSize));

    InputEvents in;
    in.events.push_back (makeParamValue (idOf ("Gain"), 0.25, 1));
    in.events.push_back (makeNoteOn (60, 0.5, 2));
    in.events.push_back (makeMidi (0x90, 61, 100, 3));
    for (auto& event : in.events)
        event.header.size = static_cast<uint32_t> (sizeof (clap_event_header_t) + 4);

    std::vector<std::vector<float>> audio (2, std::vector<float> (blockSize, 0.5f));
    OutputEvents out;
    EXPECT_EQ (host.process (audio, in, out), CLAP_PROCESS_CONTINUE);
    params().flush (host.plugin(), in.list(), out.list());

    EXPECT_FLOAT_EQ (static_cast<juce::AudioProcessorParameter*> (probe->gain)->getValue(), 0.5f) << "the default, unchanged";
    EXPECT_TRUE (probe->receivedMidi.empty());
}

// Two blocks, one per precision, receive parameter, note and MIDI events, and an editor gesture is
// queued beforehand. Only the span holding the two process() calls is counted.
TEST_F (ClapWrapperWithProbe, ProcessAllocatesNothingWithEventsGesturesAndBothPrecisions)
{
    ASSERT_NE (probe, nullptr);
    ASSERT_TRUE (host.start (sampleRate, blockSize));

    std::vector<std::vector<float>> floats (2, std::vector<float> (blockSize, 0.5f));
    std::vector<std::vector<double>> doubles (2, std::vector<double> (blockSize, 0.5));
    InputEvents in;
    in.events.push_back (makeParamValue (idOf ("Gain"), 0.3, 1));
    in.events.push_back (makeParamValue (idOf ("Flag"), 1.0, 2));
    in.events.push_back (makeNoteOn (60, 0.5, 3));
    in.events.push_back (makeMidi (0x90, 61, 90, 4));
    OutputEvents out;
    // The reserve keeps the output list from allocating inside the counted span, so any allocation
    // counted must come from the wrapper.
    out.events.reserve (64);
    probe->gain->beginChangeGesture(); // queued for the host before the block
    probe->gain->setValueNotifyingHost (0.4f);
    probe->gain->endChangeGesture();

    int64_t allocations = 0;
    {
        tollomar::testing::ScopedAllocationCounter counter;
        host.process (floats, in, out);
        host.process (doubles, in, out);
        allocations = counter.getCount();
    }

    EXPECT_EQ (allocations, 0);
    // The gesture's three events leave once, with the first block. The host's own value changes,
    // which are sent again with the second block, are not echoed back.
    EXPECT_EQ (gesturesAndValues (out).size(), 3u);
    EXPECT_EQ (probe->floatBlocks + probe->doubleBlocks, 2);
}

// The host may switch precision from one call to the next, and each call should reach the matching
// processBlock overload. The last float sample is 0.5 times the default gain of 1.
TEST_F (ClapWrapperWithProbe, RunsThePrecisionTheHostGives)
{
    ASSERT_NE (probe, nullptr);
    ASSERT_TRUE (host.start (sampleRate, blockSize));

    std::vector<std::vector<float>> floats (2, std::vector<float> (blockSize, 0.5f));
    std::vector<std::vector<double>> doubles (2, std::vector<double> (blockSize, 0.5));
    OutputEvents out;
    host.process (floats, InputEvents {}, out);
    host.process (doubles, InputEvents {}, out);
    host.process (doubles, InputEvents {}, out);

    EXPECT_EQ (probe->floatBlocks, 1);
    EXPECT_EQ (probe->doubleBlocks, 2);
    EXPECT_FLOAT_EQ (floats[1][blockSize - 1], 0.5f * probe->gain->get());
}

TEST_F (ClapWrapperWithProbe, InputsBeyondTheOutputsInABlockLongerThanPromisedStayInBounds)
{
    // A host that overruns max_frames_count with a stereo input and a mono output: the second
    // input would need a scratch channel only max_frames_count long.
    ASSERT_NE (probe, nullptr);
    // This test calls process() on the plug-in directly so that it controls the buffer layout: one
    // stereo input and one mono output. It runs once at the promised block size and once at three
    // times that size.
    ASSERT_TRUE (host.start (sampleRate, blockSize));

    for (const auto numFrames : { blockSize, 3 * blockSize })
    {
        SCOPED_TRACE (numFrames);
        std::vector<std::vector<float>> inputs (2, std::vector<float> (numFrames, 0.25f));
        // The output starts at 9.0, so a sample the wrapper fails to write would break the
        // comparison.
        std::vector<float> output (numFrames, 9.0f);
        float* inputPointers[] = { inputs[0].data(), inputs[1].data() };
        float* outputPointers[] = { output.data() };

        clap_audio_buffer_t input {};
        input.data32 = inputPointers;
        input.channel_count = 2;
        clap_audio_buffer_t mono {};
        mono.data32 = outputPointers;
        mono.channel_count = 1;

        InputEvents in;
        OutputEvents out;
        clap_process_t block {};
        block.frames_count = numFrames;
        block.audio_inputs = &input;
        block.audio_outputs = &mono;
        block.audio_inputs_count = 1;
        block.audio_outputs_count = 1;
        block.in_events = in.list();
        block.out_events = out.list();

        EXPECT_EQ (host.plugin()->process (host.plugin(), &block), CLAP_PROCESS_CONTINUE);
        EXPECT_EQ (output, std::vector<float> (numFrames, 0.25f * probe->gain->get()));
        // The unused second input must come back untouched, which shows the wrapper never writes
        // into the host's input buffers.
        EXPECT_EQ (inputs[1], std::vector<float> (numFrames, 0.25f)) << "inputs are the host's, never written";
    }
}

// Activation should call prepareToPlay once with the host's rate and maximum block size, and set
// the processor's sample rate. CLAP reset maps to reset() and deactivation to releaseResources().
// A zero sample rate is refused.
TEST_F (ClapWrapperWithProbe, ActivateResetAndDeactivateDriveTheProcessorsLife)
{
    ASSERT_NE (probe, nullptr);
    ASSERT_TRUE (host.start (44100.0, 333));
    EXPECT_EQ (probe->prepareCalls, 1);
    EXPECT_EQ (probe->preparedRate, 44100.0);
    EXPECT_EQ (probe->preparedBlock, 333);
    EXPECT_EQ (probe->getSampleRate(), 44100.0);

    host.plugin()->reset (host.plugin());
    EXPECT_EQ (probe->resetCalls, 1);

    host.stop();
    EXPECT_EQ (probe->releaseCalls, 1);
    EXPECT_FALSE (host.plugin()->activate (host.plugin(), 0.0, 1, blockSize)) << "no sample rate, no activation";
}

// The restore's own gain change to 0.75 should take effect without a flush request, and a later
// flush should carry no gesture or value for it.
TEST_F (ClapWrapperWithProbe, StateRestoredThroughParametersIsNotSentBackAsEdits)
{
    ASSERT_NE (probe, nullptr);
    const auto* state = host.extension<clap_plugin_state_t> (CLAP_EXT_STATE);
    ByteSource source ({ 'a', 'b', 'c' });

    const auto flushesBefore = host.flushRequests;
    ASSERT_TRUE (state->load (host.plugin(), &source.stream));
    EXPECT_EQ (probe->restored, "abc");
    EXPECT_FLOAT_EQ (static_cast<juce::AudioProcessorParameter*> (probe->gain)->getValue(), 0.75f);
    EXPECT_EQ (host.flushRequests, flushesBefore);

    InputEvents none;
    OutputEvents out;
    params().flush (host.plugin(), none.list(), out.list());
    EXPECT_TRUE (gesturesAndValues (out).empty());
}

namespace
{
/** A probe that tells the wrapper whether it read the state it was given. */
class ReportingProbe : public ProbeProcessor, public exl::IStateRestoreReport
{
public:
    // Whether the restore "applied" is fixed at construction. setStateInformation still runs
    // either way.
    explicit ReportingProbe (bool readsStatesToUse) : readsStates (readsStatesToUse) {}

    bool didLastStateRestoreApply() const override { return readsStates; }

    const bool readsStates;
};

// none builds a plain ProbeProcessor without the report interface; read and refused build a
// ReportingProbe that answers true or false.
enum class Report
{
    none,
    read,
    refused
};

// loads is the expected result of the state extension's load; reachesProcessor says whether
// setStateInformation should have seen the bytes.
struct LoadAnswerCase
{
    const char* name;
    Report report;
    std::string bytes;
    bool loads;
    bool reachesProcessor;
};

// Prints the case name in gtest messages.
void PrintTo (const LoadAnswerCase& c, std::ostream* os) { *os << c.name; }

class ClapWrapperLoadAnswer : public ::testing::TestWithParam<LoadAnswerCase>
{
};
} // namespace

// Each case needs its own host, because the processor type depends on the case. A refused report
// still lets the bytes reach the processor but makes load return false. An empty stream fails
// without calling setStateInformation, whatever the processor reports.
TEST_P (ClapWrapperLoadAnswer, FollowsWhatTheProcessorReportsOfItsRestore)
{
    ProbeProcessor* made = nullptr;
    ClapHost reportHost ([&made] (const clap_host_t& clapHost) {
        return exl::ClapPluginWrapper::Create (probeDescriptor, clapHost, [&made] {
            std::unique_ptr<ProbeProcessor> processor;
            if (GetParam().report == Report::none)
                processor = std::make_unique<ProbeProcessor>();
            else
                processor = std::make_unique<ReportingProbe> (GetParam().report == Report::read);

            made = processor.get();
            return std::unique_ptr<juce::AudioProcessor> (std::move (processor));
        });
    });
    ASSERT_NE (made, nullptr);

    ByteSource source ({ GetParam().bytes.begin(), GetParam().bytes.end() });
    const auto* state = reportHost.extension<clap_plugin_state_t> (CLAP_EXT_STATE);
    EXPECT_EQ (state->load (reportHost.plugin(), &source.stream), GetParam().loads);
    EXPECT_EQ (made->restored, GetParam().reachesProcessor ? juce::String (GetParam().bytes) : juce::String());
}

// Cases are named after their name field.
INSTANTIATE_TEST_SUITE_P (Cases,
                          ClapWrapperLoadAnswer,
                          ::testing::Values (LoadAnswerCase { "withoutReportLoads", Report::none, "abc", true, true },
                                             LoadAnswerCase { "reportedReadLoads", Report::read, "abc", true, true },
                                             LoadAnswerCase { "reportedRefusedFails", Report::refused, "abc", false, true },
                                             LoadAnswerCase { "emptyWithoutReportFails", Report::none, "", false, false },
                                             LoadAnswerCase { "emptyReportedReadFails", Report::read, "", false, false }),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

namespace
{
/** A parameter that keeps whatever value it is given, as a processor's restored state may. */
class RawParameter : public juce::AudioProcessorParameter
{
public:
    // Unlike the probe's own parameters, this one's value and setValue() store any float,
    // including out-of-range values, NaN and infinity.
    float getValue() const override { return value; }
    void setValue (float newValue) override { value = newValue; }
    float getDefaultValue() const override { return 0.5f; }
    juce::String getName (int) const override { return "Raw"; }
    juce::String getLabel() const override { return {}; }
    float getValueForText (const juce::String& text) const override { return text.getFloatValue(); }

    float value = 0.5f;
};

// A raw stored value, and the value get_value is expected to report for it.
struct StoredValueCase
{
    float stored;
    double reported;
};

class ClapWrapperStoredValue : public ::testing::TestWithParam<StoredValueCase>
{
};
} // namespace

// Index 2 reaches the raw parameter, because Gain and Flag take indexes 0 and 1. The value is
// written straight into the field, with no notification. Whatever is stored, the reported value
// must fall within the declared range.
TEST_P (ClapWrapperStoredValue, IsReportedWithinTheDeclaredRange)
{
    RawParameter* raw = nullptr;
    ClapHost rawHost ([&raw] (const clap_host_t& clapHost) {
        return exl::ClapPluginWrapper::Create (probeDescriptor, clapHost, [&raw] {
            auto made = std::make_unique<ProbeProcessor>();
            made->addParameter (raw = new RawParameter());
            return std::unique_ptr<juce::AudioProcessor> (std::move (made));
        });
    });
    ASSERT_NE (raw, nullptr);
    const auto& params = *rawHost.extension<clap_plugin_params_t> (CLAP_EXT_PARAMS);

    clap_param_info_t info {};
    ASSERT_TRUE (params.get_info (rawHost.plugin(), 2, &info));
    raw->value = GetParam().stored;

    double value = -1.0;
    ASSERT_TRUE (params.get_value (rawHost.plugin(), info.id, &value));
    EXPECT_GE (value, info.min_value);
    EXPECT_LE (value, info.max_value);
    EXPECT_EQ (value, GetParam().reported);
}

// Values above the range report 1.0 and values below it 0.0. NaN and positive infinity both report
// 0.0.
INSTANTIATE_TEST_SUITE_P (Cases,
                          ClapWrapperStoredValue,
                          ::testing::Values (StoredValueCase { 0.25f, 0.25 },
                                             StoredValueCase { 1.7f, 1.0 },
                                             StoredValueCase { -3.5f, 0.0 },
                                             StoredValueCase { std::numeric_limits<float>::quiet_NaN(), 0.0 },
                                             StoredValueCase { std::numeric_limits<float>::infinity(), 0.0 }));

// A host stream that reports more bytes than it moved would have the wrapper read or write past
// its own buffers.
TEST_F (ClapWrapperWithProbe, StateStreamsThatReportMoreThanTheyMovedAreRefused)
{
    ASSERT_NE (probe, nullptr);
    const auto* state = host.extension<clap_plugin_state_t> (CLAP_EXT_STATE);

    struct OverReportingReader
    {
        int calls = 0;
        clap_istream_t stream { this, [] (const clap_istream_t* s, void* buffer, uint64_t size) -> int64_t {
                                   auto& self = *static_cast<OverReportingReader*> (s->ctx);
                                   if (++self.calls > 1)
                                       return 0;

                                   std::memset (buffer, 'a', static_cast<size_t> (size));
                                   return static_cast<int64_t> (size + 1);
                               } };
    } reader;
    EXPECT_FALSE (state->load (host.plugin(), &reader.stream));
    EXPECT_TRUE (probe->restored.isEmpty()) << "nothing of such a stream reaches the processor";

    // The writer's first call claims one byte more than it was given, and later calls fail. save
    // must fail, and the call count shows it stops after that first write.
    struct OverReportingWriter
    {
        int calls = 0;
        clap_ostream_t stream { this, [] (const clap_ostream_t* s, const void*, uint64_t size) -> int64_t {
                                   auto& self = *static_cast<OverReportingWriter*> (s->ctx);
                                   return ++self.calls == 1 ? static_cast<int64_t> (size + 1) : -1;
                               } };
    } writer;
    EXPECT_FALSE (state->save (host.plugin(), &writer.stream));
    EXPECT_EQ (writer.calls, 1) << "no write after one that claimed too much";
}

//==============================================================================
class ClapWrapperWithProbeEditor : public ClapWrapperWithProbe
{
protected:
    // The same fixture, with a probe that has an editor, so the wrapper offers the gui extension.
    ClapWrapperWithProbeEditor() : ClapWrapperWithProbe (true) {}
};

// Needs a real X display. An 800 by 600 host window is created and mapped, and XSync makes sure
// the server has it before the plug-in embeds into it.
TEST_F (ClapWrapperWithProbeEditor, EmbedsTheFixedSizeEditorAndRunsJucesMessageLoopFromTheHostTimer)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";

    Display* display = XOpenDisplay (nullptr);
    ASSERT_NE (display, nullptr);
    const auto parent = XCreateSimpleWindow (display, DefaultRootWindow (display), 0, 0, 800, 600, 0, 0, 0);
    XMapWindow (display, parent);
    XSync (display, False);

    ASSERT_NE (probe, nullptr);
    const auto* gui = host.extension<clap_plugin_gui_t> (CLAP_EXT_GUI);
    ASSERT_NE (gui, nullptr);
    ASSERT_TRUE (gui->create (host.plugin(), CLAP_WINDOW_API_X11, false));
    EXPECT_NE (probe->getActiveEditor(), nullptr);

    uint32_t width = 0;
    uint32_t height = 0;
    ASSERT_TRUE (gui->set_scale (host.plugin(), 1.5));
    ASSERT_TRUE (gui->get_size (host.plugin(), &width, &height));
    // At scale 1.5, 300 by 200 becomes 450 by 300. The editor is fixed-size, so can_resize is
    // false and any other size is refused.
    EXPECT_EQ (width, static_cast<uint32_t> (ProbeEditor::width * 3 / 2));
    EXPECT_EQ (height, static_cast<uint32_t> (ProbeEditor::height * 3 / 2));
    EXPECT_FALSE (gui->can_resize (host.plugin()));
    EXPECT_FALSE (gui->set_size (host.plugin(), width + 1, height));

    clap_window_t window {};
    window.api = CLAP_WINDOW_API_X11;
    window.x11 = parent;
    ASSERT_TRUE (gui->set_parent (host.plugin(), &window));
    ASSERT_TRUE (gui->show (host.plugin()));

    ASSERT_TRUE (gui->get_size (host.plugin(), &width, &height));
    EXPECT_EQ (width, static_cast<uint32_t> (ProbeEditor::width * 3 / 2)) << "embedding keeps the host's scale";

    // Up to 400 rounds with 2 ms sleeps give the editor's 5 ms timer time for three ticks, but
    // only if the host's main-thread callbacks pump JUCE's queue.
    for (int tick = 0; tick < 400 && probe->editorTimerTicks < 3; ++tick)
    {
        host.runMainThread();
        juce::Thread::sleep (2);
    }
    EXPECT_GE (probe->editorTimerTicks, 3) << "the editor's timer runs from the host's timer";

    Window root = 0;
    Window parentOfParent = 0;
    Window* children = nullptr;
    unsigned int numChildren = 0;
    // The editor's window should be the only child of the host's window.
    XQueryTree (display, parent, &root, &parentOfParent, &children, &numChildren);
    EXPECT_EQ (numChildren, 1u) << "the editor's window sits inside the host's";
    if (children != nullptr)
        XFree (children);

    EXPECT_TRUE (gui->hide (host.plugin()));
    // After destroy the processor should have no active editor. The main thread runs again before
    // the host window and the display connection are closed.
    gui->destroy (host.plugin());
    EXPECT_EQ (probe->getActiveEditor(), nullptr);
    host.runMainThread (2);

    XDestroyWindow (display, parent);
    XCloseDisplay (display);
}

//==============================================================================
namespace
{
/** A first main-thread call after init that starts the timer JUCE's message loop runs from. */
struct TimerTrigger
{
    // needsDisplay marks the trigger that opens an editor and so needs X. call performs the first
    // main-thread call after init.
    const char* name;
    bool needsDisplay;
    void (*call) (ClapHost& host);
};

void PrintTo (const TimerTrigger& trigger, std::ostream* out)
{
    *out << trigger.name;
}

// Loads three bytes through the state extension and expects the load to succeed.
void loadProbeState (ClapHost& host)
{
    ByteSource source ({ 'a', 'b', 'c' });
    EXPECT_TRUE (host.extension<clap_plugin_state_t> (CLAP_EXT_STATE)->load (host.plugin(), &source.stream));
}

class ClapWrapperMessageLoopTimer : public ClapWrapperWithProbe, public ::testing::WithParamInterface<TimerTrigger>
{
protected:
    // Built with an editor so the gui extension exists for the editor trigger.
    ClapWrapperMessageLoopTimer() : ClapWrapperWithProbe (true) {}
};
} // namespace

// A host may read the extensions only after init returns and may never answer request_callback:
// the timer comes from whichever main-thread call is first after init, and only once.
TEST_P (ClapWrapperMessageLoopTimer, IsRegisteredOnceFromTheFirstMainThreadCallAfterInit)
{
    ASSERT_NE (probe, nullptr);
    if (GetParam().needsDisplay && std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";

    // init must not register a timer with the host. After the first main-thread call exactly one
    // timer must exist, and a JUCE callAsync must run within 100 main-thread rounds.
    EXPECT_TRUE (host.timers.empty()) << "nothing is asked of the host's timers from init";

    GetParam().call (host);
    EXPECT_EQ (host.timers.size(), 1u) << GetParam().name;

    bool ran = false;
    juce::MessageManager::callAsync ([&ran] { ran = true; });
    for (int round = 0; round < 100 && ! ran; ++round)
        host.runMainThread();
    EXPECT_TRUE (ran) << "JUCE's message queue runs from then on";

    // More main-thread calls (the loop, activation and a state load) must leave the count at one.
    host.runMainThread (2);
    ASSERT_TRUE (host.start (sampleRate, blockSize));
    loadProbeState (host);
    EXPECT_EQ (host.timers.size(), 1u) << "every later main-thread call keeps the one timer";

    // The editor trigger opened a GUI, so it is destroyed before the fixture goes.
    if (const auto* gui = host.extension<clap_plugin_gui_t> (CLAP_EXT_GUI); gui != nullptr && GetParam().needsDisplay)
        gui->destroy (host.plugin());
}

// Four triggers: the host's main-thread loop, activation, a state load and creating the editor;
// only the last needs a display.
INSTANTIATE_TEST_SUITE_P (
    Triggers, ClapWrapperMessageLoopTimer,
    ::testing::Values (TimerTrigger { "hostMainThreadLoop", false, [] (ClapHost& h) { h.runMainThread(); } },
                       TimerTrigger { "activation", false, [] (ClapHost& h) { EXPECT_TRUE (h.start (sampleRate, blockSize)); } },
                       TimerTrigger { "stateLoad", false, loadProbeState },
                       TimerTrigger { "editor", true, [] (ClapHost& h) {
                                         const auto* gui = h.extension<clap_plugin_gui_t> (CLAP_EXT_GUI);
                                         EXPECT_TRUE (gui != nullptr && gui->create (h.plugin(), CLAP_WINDOW_API_X11, false));
                                     } }),
    [] (const auto& info) { return std::string (info.param.name); });

namespace
{
/** What reached a processor that is gone with its plug-in. */
struct LifeCounts
{
    int prepares = 0;
    int releases = 0;
    int deletions = 0;
};

class CountingProbe : public ProbeProcessor
{
public:
    // Overrides prepare, release and the destructor to count into the shared LifeCounts instead of
    // the probe's own fields.
    explicit CountingProbe (LifeCounts& countsIn) : counts (countsIn) {}
    ~CountingProbe() override { ++counts.deletions; }
    void prepareToPlay (double, int) override { ++counts.prepares; }
    void releaseResources() override { ++counts.releases; }

private:
    LifeCounts& counts;
};
} // namespace

// After a failed activate a host destroys the plug-in without deactivating it.
TEST (ClapWrapperLifecycle, DestroyAfterAFailedActivationReleasesNothing)
{
    // A zero block size and a zero sample rate must both fail activation. Leaving the scope
    // destroys the plug-in without deactivating it. prepareToPlay and releaseResources must never
    // run, and the processor must be deleted exactly once.
    LifeCounts counts;
    {
        ClapHost host ([&counts] (const clap_host_t& clapHost) {
            return exl::ClapPluginWrapper::Create (probeDescriptor, clapHost, [&counts] {
                return std::unique_ptr<juce::AudioProcessor> (std::make_unique<CountingProbe> (counts));
            });
        });
        ASSERT_NE (host.plugin(), nullptr);
        EXPECT_FALSE (host.start (sampleRate, 0)) << "no block size, no activation";
        EXPECT_FALSE (host.start (0.0, blockSize)) << "no sample rate, no activation";
    }

    EXPECT_EQ (counts.prepares, 0);
    EXPECT_EQ (counts.releases, 0) << "nothing was prepared";
    EXPECT_EQ (counts.deletions, 1);
}

// The text "nan" is refused, and the output value keeps the 0.25 it held before. A NaN value
// refuses conversion to text.
TEST_F (ClapWrapperWithProbe, RefusesTextsAndValuesThatAreNoNumber)
{
    ASSERT_NE (probe, nullptr);

    double value = 0.25;
    EXPECT_FALSE (params().text_to_value (host.plugin(), idOf ("Gain"), "nan", &value));
    EXPECT_EQ (value, 0.25) << "a refused text leaves the host's value alone";

    char display[8] = "unused";
    EXPECT_FALSE (params().value_to_text (host.plugin(), idOf ("Gain"), std::nan (""), display, sizeof (display)));
}

// juce::String reads and writes past the end of malformed UTF-8: such a text never reaches it.
TEST_F (ClapWrapperWithProbe, RefusesParameterTextsThatAreNotUtf8)
{
    // None of these byte strings is valid UTF-8, so each must be refused with the output value
    // left at 0.25.
    ASSERT_NE (probe, nullptr);

    for (const auto* text : { "\xff\xfe", "0.5\xc3", "\xe2\x82", "1\xf4\x90\x80\x80" })
    {
        double value = 0.25;
        EXPECT_FALSE (params().text_to_value (host.plugin(), idOf ("Gain"), text, &value)) << text;
        EXPECT_EQ (value, 0.25);
    }
}

namespace
{
/** Records the track properties the wrapper passes on. */
class TrackProbe : public ProbeProcessor
{
public:
    // Counts updates and keeps the name and colour from the last one.
    void updateTrackProperties (const TrackProperties& properties) override
    {
        ++updates;
        name = properties.name;
        colour = properties.colour;
    }

    int updates = 0;
    juce::String name;
    juce::Colour colour;
};

/** A host that offers only track-info, with the name bytes a test gives. */
struct TrackInfoHost
{
    // info is value-initialised, and strncpy copies at most one byte less than the array. The name
    // therefore always ends in a zero byte. Both flags declare that a name and a colour are
    // present.
    explicit TrackInfoHost (const char* nameBytes)
    {
        std::strncpy (info.name, nameBytes, sizeof (info.name) - 1);
        info.flags = CLAP_TRACK_INFO_HAS_TRACK_NAME | CLAP_TRACK_INFO_HAS_TRACK_COLOR;
        info.color = { 255, 10, 20, 30 };

        host.clap_version = CLAP_VERSION;
        host.host_data = this;
        host.name = host.vendor = host.url = host.version = "";
        // Only the track-info extension is offered. Its callbacks find this object through
        // host_data, so it must stay at the same address while the plug-in lives.
        host.get_extension = [] (const clap_host_t* h, const char* id) -> const void* {
            return std::strcmp (id, CLAP_EXT_TRACK_INFO) == 0 ? &static_cast<TrackInfoHost*> (h->host_data)->trackInfo : nullptr;
        };
        host.request_restart = host.request_process = host.request_callback = [] (const clap_host_t*) {};
    }

    // Hands the plug-in a copy of the stored track info and always reports success.
    static bool get (const clap_host_t* h, clap_track_info_t* out)
    {
        *out = static_cast<TrackInfoHost*> (h->host_data)->info;
        return true;
    }

    clap_track_info_t info {};
    clap_host_track_info_t trackInfo { get };
    clap_host_t host {};
};

struct TrackNameCase
{
    const char* bytes;
    const char* expectedName;
};

class ClapWrapperTrackName : public ::testing::TestWithParam<TrackNameCase>
{
};
} // namespace

// No ClapHost is involved here, so init and destroy are called by hand. Init should deliver
// exactly one track-properties update. With clap_color_t laid out as alpha, red, green, blue, the
// value {255, 10, 20, 30} becomes ARGB 0xff0a141e even when the name is dropped.
TEST_P (ClapWrapperTrackName, PassesValidNamesOnAndDropsMalformedOnes)
{
    TrackInfoHost trackHost (GetParam().bytes);
    TrackProbe* probe = nullptr;
    const auto* plugin = exl::ClapPluginWrapper::Create (probeDescriptor, trackHost.host, [&probe] {
        auto made = std::make_unique<TrackProbe>();
        probe = made.get();
        return std::unique_ptr<juce::AudioProcessor> (std::move (made));
    });
    ASSERT_NE (plugin, nullptr);
    ASSERT_TRUE (plugin->init (plugin));

    EXPECT_EQ (probe->updates, 1);
    EXPECT_EQ (probe->name, juce::String::fromUTF8 (GetParam().expectedName));
    EXPECT_EQ (probe->colour.getARGB(), 0xff0a141eu) << "the colour still arrives";
    plugin->destroy (plugin);
}

// The first name is valid and passes through unchanged; the other two are malformed and must
// arrive as an empty name.
INSTANTIATE_TEST_SUITE_P (Cases,
                          ClapWrapperTrackName,
                          ::testing::Values (TrackNameCase { "Bass \xc3\xa9", "Bass \xc3\xa9" },
                                             TrackNameCase { "Bass \xc3", "" },
                                             TrackNameCase { "\xff\xfe\xfd", "" }));

//==============================================================================
/** A text or value from the host that names no number: refused, or answered with a number the
    host can use (a normalised value, a terminated text). */
struct OddConversion
{
    // text goes to text_to_value and value goes to value_to_text.
    const char* text;
    double value;
};

class ClapWrapperOddConversions : public ClapWrapperWithProbe, public ::testing::WithParamInterface<OddConversion>
{
};

// Each conversion may be refused, but a success must give a normalised value between 0 and 1, or a
// text with a zero byte inside the 8-byte buffer. The -1 start value fails the range check if a
// success leaves it unwritten. The 'x' fill means the terminator must come from the wrapper.
TEST_P (ClapWrapperOddConversions, AnswersOnlyWithUsableValuesAndTexts)
{
    ASSERT_NE (probe, nullptr);

    for (const auto* id : { "Gain", "Flag" })
    {
        SCOPED_TRACE (id);
        double value = -1.0;
        if (params().text_to_value (host.plugin(), idOf (id), GetParam().text, &value))
        {
            EXPECT_TRUE (value >= 0.0 && value <= 1.0) << value;
        }

        char display[8];
        std::memset (display, 'x', sizeof (display));
        if (params().value_to_text (host.plugin(), idOf (id), GetParam().value, display, sizeof (display)))
        {
            EXPECT_NE (std::memchr (display, 0, sizeof (display)), nullptr);
        }
    }
}

// Cases cover NaN of either sign, both infinities, a number text beyond double range and an empty
// text paired with a large negative value.
INSTANTIATE_TEST_SUITE_P (Cases,
                          ClapWrapperOddConversions,
                          ::testing::Values (OddConversion { "nan", std::numeric_limits<double>::quiet_NaN() },
                                             OddConversion { "-NaN", -std::numeric_limits<double>::quiet_NaN() },
                                             OddConversion { "inf", std::numeric_limits<double>::infinity() },
                                             OddConversion { "-inf", -std::numeric_limits<double>::infinity() },
                                             OddConversion { "1e999", 1e300 },
                                             OddConversion { "", -1e300 }));
