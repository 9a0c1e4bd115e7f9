// What an open editor costs: loads a built VST3 bundle through JUCE's hosting as a host does,
// opens its editor on the X server (run under xvfb-run), plays a tone with noise through it in
// blocks driven by a steady clock, as an audio device would, and prints the CPU time each thread
// of the process used over the measured stretch. The bundle is an argument, so that two builds
// can be measured one after the other by the same program with the same input.
//
//   xvfb-run -a -s "-screen 0 1920x1080x24" build/bench/tollomar_editor_load <bundle.vst3> [seconds]
#include <juce_audio_processors/juce_audio_processors.h>

#include <X11/Xlib.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <iostream>
#include <map>

namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 480;
constexpr int numChannels = 2;
constexpr double blockIntervalMs = 10.0;
constexpr double toneHz = 440.0;
constexpr float toneGain = 0.3f;
constexpr float noiseGain = 0.05f;
constexpr int warmUpMs = 2000;
constexpr int defaultSeconds = 20;

int ignoreXError (Display*, XErrorEvent*) { return 0; }

// Plays blocks of a tone with noise, each at its own 10 ms deadline (not 10 ms after the last
// one ended), so that slow blocks do not lower the rate.
class AudioClock : public juce::Thread
{
public:
    explicit AudioClock (juce::AudioProcessor& processorToPlay) : juce::Thread ("audio"), processor (processorToPlay) {}

    ~AudioClock() override { stopThread (1000); }

    void run() override
    {
        juce::AudioBuffer<float> buffer (numChannels, blockSize);
        juce::MidiBuffer midi;
        juce::Random noise (1);
        double phase = 0.0;
        const auto phaseStep = juce::MathConstants<double>::twoPi * toneHz / sampleRate;
        auto deadline = juce::Time::getMillisecondCounterHiRes();

        while (! threadShouldExit())
        {
            for (int i = 0; i < blockSize; ++i)
            {
                const auto tone = toneGain * (float) std::sin (phase);
                phase = std::fmod (phase + phaseStep, juce::MathConstants<double>::twoPi);
                for (int channel = 0; channel < numChannels; ++channel)
                    buffer.setSample (channel, i, tone + noiseGain * (2.0f * noise.nextFloat() - 1.0f));
            }

            midi.clear();
            processor.processBlock (buffer, midi);
            ++numBlocks;

            deadline += blockIntervalMs;
            const auto wait = deadline - juce::Time::getMillisecondCounterHiRes();
            if (wait > 0.0)
                juce::Thread::sleep ((int) std::ceil (wait));
        }
    }

    std::atomic<int> numBlocks { 0 };

private:
    juce::AudioProcessor& processor;
};

struct ThreadTime
{
    juce::String name;
    double seconds = 0.0;
};

// CPU time (user and system) of every thread of this process, by thread id.
std::map<juce::String, ThreadTime> readThreadTimes()
{
    std::map<juce::String, ThreadTime> times;
    const auto ticksPerSecond = (double) sysconf (_SC_CLK_TCK);

    for (const auto& entry : juce::RangedDirectoryIterator (juce::File ("/proc/self/task"), false, "*",
                                                            juce::File::findDirectories))
    {
        const auto stat = entry.getFile().getChildFile ("stat").loadFileAsString();
        const auto open = stat.indexOfChar ('(');
        const auto close = stat.lastIndexOfChar (')');
        if (open < 0 || close < open)
            continue;

        // After the name: state, ppid, pgrp, session, tty, tpgid, flags, minflt, cminflt,
        // majflt, cmajflt, utime, stime.
        const auto fields = juce::StringArray::fromTokens (stat.substring (close + 2), " ", "");
        if (fields.size() < 13)
            continue;

        times[entry.getFile().getFileName()] = { stat.substring (open + 1, close),
                                                 (fields[11].getDoubleValue() + fields[12].getDoubleValue()) / ticksPerSecond };
    }

    return times;
}

double processSeconds()
{
    rusage usage {};
    getrusage (RUSAGE_SELF, &usage);
    const auto toSeconds = [] (const timeval& t) { return (double) t.tv_sec + (double) t.tv_usec * 1.0e-6; };
    return toSeconds (usage.ru_utime) + toSeconds (usage.ru_stime);
}

void runMessagesFor (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
    while (juce::Time::getMillisecondCounter() < end)
        juce::dispatchNextMessageOnSystemQueue (false);
}

int measure (const juce::String& bundlePath, int seconds)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, bundlePath);
    if (found.isEmpty())
    {
        std::cerr << "no plug-in found in " << bundlePath << std::endl;
        return 1;
    }

    juce::String error;
    auto instance = format.createInstanceFromDescription (*found[0], sampleRate, blockSize, error);
    if (instance == nullptr)
    {
        std::cerr << "cannot load " << bundlePath << ": " << error << std::endl;
        return 1;
    }

    instance->setPlayConfigDetails (numChannels, numChannels, sampleRate, blockSize);
    instance->prepareToPlay (sampleRate, blockSize);

    std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
    if (editor == nullptr)
    {
        std::cerr << "the plug-in has no editor" << std::endl;
        return 1;
    }

    editor->addToDesktop (0);
    editor->setTopLeftPosition (0, 0);
    editor->setVisible (true);

    int numBlocks = 0;
    {
        AudioClock clock (*instance);
        clock.startThread (juce::Thread::Priority::highest);
        runMessagesFor (warmUpMs);

        const auto threadsBefore = readThreadTimes();
        const auto processBefore = processSeconds();
        const auto blocksBefore = clock.numBlocks.load();
        const auto wallBefore = juce::Time::getMillisecondCounterHiRes();

        runMessagesFor (seconds * 1000);

        const auto threadsAfter = readThreadTimes();
        const auto processAfter = processSeconds();
        numBlocks = clock.numBlocks.load() - blocksBefore;
        const auto wallSeconds = (juce::Time::getMillisecondCounterHiRes() - wallBefore) / 1000.0;

        // Threads of one name (JUCE's pools, say) are summed.
        std::map<juce::String, double> byName;
        for (const auto& [id, after] : threadsAfter)
        {
            const auto before = threadsBefore.find (id);
            byName[after.name] += after.seconds - (before != threadsBefore.end() ? before->second.seconds : 0.0);
        }

        std::cout << "bundle " << bundlePath << "\n"
                  << "wall " << juce::String (wallSeconds, 2) << " s, audio blocks " << numBlocks << " (expected "
                  << juce::roundToInt (wallSeconds * 1000.0 / blockIntervalMs) << ")\n";
        for (const auto& [name, cpuSeconds] : byName)
            std::cout << "thread " << name.quoted() << " " << juce::String (100.0 * cpuSeconds / wallSeconds, 1) << " %\n";
        std::cout << "process " << juce::String (100.0 * (processAfter - processBefore) / wallSeconds, 1) << " %"
                  << std::endl;
    }

    editor->removeFromDesktop();
    instance->editorBeingDeleted (editor.get());
    editor.reset();
    runMessagesFor (100);
    instance->releaseResources();
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::cerr << "usage: " << argv[0] << " <bundle.vst3> [seconds, default " << defaultSeconds << "]" << std::endl;
        return 2;
    }

    if (std::getenv ("DISPLAY") == nullptr)
    {
        std::cerr << "needs an X server (run under xvfb-run)" << std::endl;
        return 2;
    }

    // A fresh home, so that a user scale stored by an earlier session does not change what is drawn.
    const auto home = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("editor-load-home", "", false);
    home.createDirectory();
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);

    XSetErrorHandler (ignoreXError);
    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juceInitialiser;
        result = measure (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]).getFullPathName(),
                          argc > 2 ? std::max (1, std::atoi (argv[2])) : defaultSeconds);
        juce::DeletedAtShutdown::deleteAll();
    }
    home.deleteRecursively();
    return result;
}
