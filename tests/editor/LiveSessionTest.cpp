// The plug-in as a host runs it: the audio thread processing blocks with automation and note-ons,
// the shared analysis thread draining the sample buffers, and the editor open on the message
// thread with its timers repainting, all at once. Run under ThreadSanitizer this is the test that
// shows a missing hand-over between the three; in any build it checks that they meet and part
// cleanly (an editor closed and opened again while the audio keeps running).

#include "core/TollomarPluginProcessor.h"
#include "editor/SpectrumAnalyzer.h"
#include "editor/TollomarPluginEditor.h"
#include "editor/Visualizer.h"
#include "tests/editor/EditorTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

using editor_test::haveDisplay;
using editor_test::TemporaryHome;

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;

// Notes the audio thread plays: none is the processor's initial note, so a GUI that shows one of
// them has seen the audio thread's note.
constexpr int lowestNote = 40;
constexpr int numNotes = 40;

// The GUI side runs at least this long per editor session, and gives up waiting for the other
// threads' first results after the longer limit (a sanitizer slows everything several times).
constexpr auto minimumSessionLength = std::chrono::milliseconds (600);
constexpr auto sessionLimit = std::chrono::seconds (60);
constexpr int pumpIntervalMs = 10;

/** Parameters a host automates on the audio thread, and those the user moves in the editor. */
const char* const automatedIds[] = { "Right_Type", "PreGain", "TrackingOffset", "EnableKeyTracking", "Right_X", "SteepnessB", "TrackingOctaveShift" };
const char* const editedIds[] = { "Left_Type", "StaticA", "StaticB", "Left_Mix", "SteepnessA", "TrackingWidth", "PostGain", "Left_Y" };

/** The host's audio thread: blocks of noise, each with a note-on and a new value for one
    automated parameter, until told to stop. */
class AudioThread
{
public:
    explicit AudioThread (TollomarPluginProcessor& processorToRun) : processor (processorToRun)
    {
        for (const auto* id : automatedIds)
            automated.push_back (processor.getParameter (juce::String (id)));

        thread = std::thread ([this] { run(); });
    }

    ~AudioThread() { stop(); }

    void stop()
    {
        keepRunning = false;
        if (thread.joinable())
            thread.join();
    }

    int getNumBlocks() const noexcept { return numBlocks.load(); }

    /** Whether every output sample so far was finite; read after stop(). */
    bool allOutputFinite() const noexcept { return outputFinite; }

private:
    void run()
    {
        juce::Random random (4711);
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;

        for (int block = 0; keepRunning; ++block)
        {
            for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
                for (int i = 0; i < blockSize; ++i)
                    buffer.setSample (channel, i, 0.5f * random.nextFloat() - 0.25f);

            // Host automation reaches the parameter on the audio thread, before the block.
            auto* parameter = automated[static_cast<size_t> (block) % automated.size()];
            if (parameter != nullptr)
                parameter->setValue (random.nextFloat());

            midi.clear();
            midi.addEvent (juce::MidiMessage::noteOn (1, lowestNote + block % numNotes, 0.8f), block % blockSize);

            processor.processBlock (buffer, midi);

            for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
            {
                const auto* samples = buffer.getReadPointer (channel);
                outputFinite = outputFinite && std::all_of (samples, samples + blockSize, [] (float s) { return std::isfinite (s); });
            }

            ++numBlocks;
            std::this_thread::yield();
        }
    }

    TollomarPluginProcessor& processor;
    std::vector<exl::Parameter*> automated;
    std::atomic<bool> keepRunning { true };
    std::atomic<int> numBlocks { 0 };
    bool outputFinite = true;
    std::thread thread;
};

/** Runs the message loop on this thread for about that long (ms): timers, repaints and
    asynchronous calls (a build without modal loops has no runDispatchLoopUntil). */
void pumpMessages (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (milliseconds);

    while (juce::Time::getMillisecondCounter() < end)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
}

/** The band visualizer of an editor. */
Visualizer& visualizerOf (TollomarPluginEditor& editor)
{
    for (auto* child : editor.getChildren())
        if (auto* visualizer = dynamic_cast<Visualizer*> (child))
            return *visualizer;

    throw std::logic_error ("the editor has no band visualizer");
}

/** One plug-in instance as a host holds it: the processor, its audio thread while playing, and its
    editor while the window is open. */
struct Instance
{
    Instance() { processor->prepareToPlay (sampleRate, blockSize); }

    /** Opens the editor; on a display, windows of different slots do not overlap, so that each
        is painted. */
    void openEditor (int slot)
    {
        editor.reset (dynamic_cast<TollomarPluginEditor*> (processor->createEditor()));
        ASSERT_NE (editor, nullptr);

        // Painting is what a sanitizer slows most, and the pixels are not what is tested here.
        editor->setScaleFactor (hostScale);

        // With a display the timers' repaints really paint (and painting reads the analysers);
        // without one the session paints snapshots itself.
        if (haveDisplay())
        {
            editor->setTopLeftPosition (0, slot * static_cast<int> ((TollomarPluginEditor::logicalHeight + windowGap) * hostScale));
            editor->addToDesktop (0);
            editor->setVisible (true);
        }

        resetProgress();
    }

    void closeEditor() { editor.reset(); }

    /** Forgets what the editor has shown, so that the next session must show new results. */
    void resetProgress()
    {
        noteShown = false;
        spectraAnalysedAtStart.clear();
        if (editor != nullptr)
            for (int index = 0; index < 3; ++index)
                spectraAnalysedAtStart.push_back (visualizerOf (*editor).getSpectrum (index).getAnalyzer().getNumSpectraAnalysed());
    }

    /** Has every spectrum view analysed something new since the session began, and have the views
        of the input and of the band before the engines been painted with something? */
    bool spectraShown()
    {
        auto& visualizer = visualizerOf (*editor);

        for (int index = 0; index < 3; ++index)
            if (visualizer.getSpectrum (index).getAnalyzer().getNumSpectraAnalysed() <= spectraAnalysedAtStart[static_cast<size_t> (index)])
                return false;

        for (int index = 0; index < 2; ++index)
        {
            const auto averaged = visualizer.getSpectrum (index).getAnalyzer().getAveragedSpectrum();
            if (std::none_of (averaged.begin(), averaged.end(), [] (float magnitude) { return magnitude > 0.0f; }))
                return false;
        }

        return true;
    }

    /** One step of the user and the host on the message thread. */
    void messageThreadStep (int step, juce::Random& random)
    {
        // The user moves a control: one gesture, as the editor's parameter handlers make it.
        if (auto* parameter = processor->getParameter (juce::String (editedIds[static_cast<size_t> (step) % std::size (editedIds)])))
        {
            parameter->beginChangeGesture();
            parameter->setValueNotifyingHost (random.nextFloat());
            parameter->endChangeGesture();
        }

        // The host saves (and, as after an undo, restores) the state while playing.
        if (step % stateRoundTripInterval == 0)
        {
            juce::MemoryBlock state;
            processor->getStateInformation (state);
            processor->setStateInformation (state.getData(), static_cast<int> (state.getSize()));
        }

        if (! haveDisplay())
            editor->createComponentSnapshot (editor->getLocalBounds());

        const int shownNote = editor->getGuiStateTree().getProperty ("LastNote", -1);
        if (shownNote != TollomarPluginProcessor::initialMidiNote && shownNote != -1)
        {
            noteShown = true;
            notesValid = notesValid && shownNote >= lowestNote && shownNote < lowestNote + numNotes;
        }
    }

    bool sessionDone() { return noteShown && spectraShown(); }

    static constexpr int stateRoundTripInterval = 25;
    static constexpr int windowGap = 20;
    static constexpr float hostScale = 0.5f;

    std::unique_ptr<TollomarPluginProcessor> processor { dynamic_cast<TollomarPluginProcessor*> (createPluginFilter()) };
    std::unique_ptr<TollomarPluginEditor> editor;
    std::unique_ptr<AudioThread> audio;
    bool noteShown = false, notesValid = true, outputFinite = true;
    std::vector<int> spectraAnalysedAtStart;
    int numBlocks = 0;
};

/** Several instances at once share the one analysis thread (and the noise source), each with its
    own audio thread, as hosts run them. */
class LiveSession : public ::testing::TestWithParam<int>
{
protected:
    LiveSession() : instances (static_cast<size_t> (GetParam())) {}

    void startAudio()
    {
        for (auto& instance : instances)
            instance.audio = std::make_unique<AudioThread> (*instance.processor);
    }

    void stopAudio()
    {
        for (auto& instance : instances)
        {
            instance.audio->stop();
            instance.numBlocks += instance.audio->getNumBlocks();
            instance.outputFinite = instance.outputFinite && instance.audio->allOutputFinite();
            instance.audio.reset();
        }
    }

    void openEditors()
    {
        for (size_t slot = 0; slot < instances.size(); ++slot)
            instances[slot].openEditor (static_cast<int> (slot));
    }

    void closeEditors()
    {
        for (auto& instance : instances)
            instance.closeEditor();
    }

    /** Pumps the message loop, with the user's and the host's steps between, until every open
        editor has shown the audio and analysis threads' new results (or the limit has passed). */
    void runSession()
    {
        for (auto& instance : instances)
            instance.resetProgress();

        const auto start = std::chrono::steady_clock::now();

        for (int step = 0;; ++step)
        {
            const auto elapsed = std::chrono::steady_clock::now() - start;
            const auto allDone = std::all_of (instances.begin(), instances.end(), [] (Instance& i) { return i.sessionDone(); });

            if ((elapsed >= minimumSessionLength && allDone) || elapsed >= sessionLimit)
                break;

            for (auto& instance : instances)
                instance.messageThreadStep (step, random);

            pumpMessages (pumpIntervalMs);
        }

        for (auto& instance : instances)
        {
            EXPECT_TRUE (instance.noteShown) << "an editor never showed a note its audio thread played";
            EXPECT_TRUE (instance.spectraShown()) << "an editor's spectra never showed what its audio thread sent";
        }
    }

    TemporaryHome home;
    juce::Random random { 1234 };
    std::vector<Instance> instances;
};
} // namespace

TEST_P (LiveSession, AudioAnalysisAndEditorRunTogetherAndPartCleanly)
{
    startAudio();
    openEditors();
    runSession();

    // The host stops, changes the rate with the window open (the analysis thread keeps reading
    // the buffers being resized) and plays again.
    stopAudio();
    for (auto& instance : instances)
        instance.processor->prepareToPlay (sampleRate / 2, blockSize);
    startAudio();
    runSession();

    // The window is closed and opened again while the audio keeps running: the analysis thread
    // stops with the last analyser and a new one starts with the next editor.
    closeEditors();
    pumpMessages (pumpIntervalMs);
    openEditors();
    runSession();

    closeEditors();
    stopAudio();

    for (auto& instance : instances)
    {
        EXPECT_GT (instance.numBlocks, 0);
        EXPECT_TRUE (instance.outputFinite);
        EXPECT_TRUE (instance.notesValid) << "an editor showed a note nobody played";

        // Every value the user set on the message thread reached its callback on the audio
        // thread; with the audio thread gone the last dispatch can be read here.
        juce::AudioBuffer<double> silence (2, blockSize);
        silence.clear();
        juce::MidiBuffer noMidi;
        instance.processor->processBlock (silence, noMidi);

        for (const auto* id : editedIds)
        {
            auto* parameter = instance.processor->getParameter (juce::String (id));
            ASSERT_NE (parameter, nullptr) << id;
            EXPECT_EQ (parameter->getLastDispatchedValue(), parameter->getValue()) << id;
        }
    }
}

INSTANTIATE_TEST_SUITE_P (Instances, LiveSession, ::testing::Values (1, 2),
                          [] (const ::testing::TestParamInfo<int>& param) { return std::to_string (param.param) + "Instances"; });
