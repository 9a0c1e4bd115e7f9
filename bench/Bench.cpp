/*
 * Benchmarks the plug-in's audio path and fails the run when either of two checks fails. It times
 * each distortion type in a bare engine, the band split at each steepness, and the whole plug-in
 * at its defaults and at a heavy setting, all as real-time factors. It then checks how fast each
 * type runs through a long silent tail, and counts heap allocations over a run of changing types,
 * parameters and block sizes. Each measurement builds its own plug-in or engine, so none carries
 * state from the one before. main returns 0 only when no allocation was counted and no plug-in
 * tail was slower than allowedTailSlowdown.
 */
#include "core/DistortionType.h"
#include "engine/DistortionEngine.h"
#include "tests/support/AllocationCounter.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

// The plug-in's factory, resolved at link time; createPreparedPlugin calls it once for each fresh
// instance.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr int numChannels = 2;
constexpr int warmUpBlocks = 100;
// 2000 blocks of 512 samples at 48 kHz is about 21.3 s of audio, the span measureRealTimeFactor
// divides by.
constexpr int measuredBlocks = 2000;

/** A fixed, busy stereo test signal: two detuned saw-ish tones and a little noise at about -6 dBFS. */
template <typename Sample>
void fillTestSignal (juce::AudioBuffer<Sample>& buffer, int64_t& position, juce::Random& random)
{
    for (int sample = 0; sample < buffer.getNumSamples(); ++sample, ++position)
    {
        // Time comes from a sample counter carried across calls, so each block continues the
        // waveform of the last one without a jump.
        const auto time = (double) position / sampleRate;
        const auto tone = 0.3 * std::sin (juce::MathConstants<double>::twoPi * 110.0 * time)
                        + 0.15 * std::sin (juce::MathConstants<double>::twoPi * 1234.5 * time)
                        + 0.05 * (random.nextDouble() * 2.0 - 1.0);

        // The right channel gets 0.9 of the left, so the two channels never carry identical
        // samples.
        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
            buffer.setSample (channel, sample, (Sample) (channel == 0 ? tone : 0.9 * tone));
    }
}

/** Real-time factor of a block function: processing time over the duration of the audio. */
template <typename Sample>
double measureRealTimeFactor (const std::function<void (juce::AudioBuffer<Sample>&)>& processBlock)
{
    juce::AudioBuffer<Sample> buffer (numChannels, blockSize);
    // A fixed seed gives the same noise on every run and in every measurement, so the figures can
    // be compared.
    juce::Random random (42);
    int64_t position = 0;

    // Warm-up blocks are processed but not timed, so the cost of the first blocks stays out of the
    // figure.
    for (int block = 0; block < warmUpBlocks; ++block)
    {
        fillTestSignal (buffer, position, random);
        processBlock (buffer);
    }

    std::chrono::duration<double> elapsed {};

    for (int block = 0; block < measuredBlocks; ++block)
    {
        // The buffer is filled outside the timed span; only processBlock is measured.
        fillTestSignal (buffer, position, random);
        const auto start = std::chrono::steady_clock::now();
        processBlock (buffer);
        elapsed += std::chrono::steady_clock::now() - start;
    }

    // Processing time over audio time: 0.213 s spent on about 21.3 s of audio gives 0.01, and any
    // value under 1 is faster than real time.
    return elapsed.count() / (measuredBlocks * blockSize / sampleRate);
}

juce::AudioProcessorParameter* findParameter (juce::AudioProcessor& processor, const juce::String& id)
{
    for (auto* parameter : processor.getParameters())
        if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter))
            if (withId->getParameterID() == id)
                return parameter;

    std::fprintf (stderr, "no parameter %s\n", id.toRawUTF8());
    // A missing id ends the program with status 2, so a caller never gets a null pointer back.
    std::exit (2);
}

void setChoice (juce::AudioProcessor& processor, const juce::String& id, int index)
{
    auto* parameter = findParameter (processor, id);
    // Maps a choice index to its normalised value: with 4 steps, index 3 gives 3/3 = 1.0 and index
    // 1 gives about 0.333.
    parameter->setValue ((float) index / (float) (parameter->getNumSteps() - 1));
}

std::unique_ptr<juce::AudioProcessor> createPreparedPlugin()
{
    std::unique_ptr<juce::AudioProcessor> plugin (createPluginFilter());
    // The bus layout and rate are set before prepareToPlay, so the plug-in prepares for stereo at
    // 48 kHz with 512-sample blocks.
    plugin->setPlayConfigDetails (numChannels, numChannels, sampleRate, blockSize);
    plugin->prepareToPlay (sampleRate, blockSize);
    return plugin;
}

double measurePlugin (juce::AudioProcessor& plugin)
{
    juce::MidiBuffer midi;
    // The MIDI buffer stays empty and is reused for every block.
    return measureRealTimeFactor<float> ([&] (juce::AudioBuffer<float>& buffer) { plugin.processBlock (buffer, midi); });
}

void benchmarkEngineTypes()
{
    std::printf ("One engine per type (48 kHz stereo, %d-sample blocks)\n", blockSize);

    for (int type = 0; type < tollomar::numDistortionTypes; ++type)
    {
        // A fresh engine for each type, prepared for the same rate, block size and channel count
        // as the plug-in; it runs in double precision.
        tollomar::DistortionEngine engine;
        engine.prepare ({ sampleRate, (juce::uint32) blockSize, (juce::uint32) numChannels });
        engine.configLoader->applyPreset (type);
        engine.nodeGraph->distortionType = type;

        const auto factor = measureRealTimeFactor<double> ([&] (juce::AudioBuffer<double>& buffer) { engine.process (buffer); });
        std::printf ("  %-16s %.5f\n", tollomar::distortionTypeNames[type].toRawUTF8(), factor);
    }
}

void benchmarkBandSplit()
{
    std::printf ("Band split per steepness (both engines off)\n");
    // Indexed by the steepness choice; the loop bound of 4 must match this table's length.
    static const char* const steepnessNames[] = { "12 dB/Octave", "24 dB/Octave", "48 dB/Octave", "96 dB/Octave" };

    for (int steepness = 0; steepness < 4; ++steepness)
    {
        auto plugin = createPreparedPlugin();
        // Both engines are switched off, so the timing shows the band split alone.
        findParameter (*plugin, "Left_Enable")->setValue (0.0f);
        findParameter (*plugin, "Right_Enable")->setValue (0.0f);
        setChoice (*plugin, "SteepnessA", steepness);
        setChoice (*plugin, "SteepnessB", steepness);
        std::printf ("  %-16s %.5f\n", steepnessNames[steepness], measurePlugin (*plugin));
    }
}

void benchmarkWholePlugin()
{
    std::printf ("Whole plug-in\n");

    {
        auto plugin = createPreparedPlugin();
        std::printf ("  %-16s %.5f\n", "defaults", measurePlugin (*plugin));
    }

    {
        auto plugin = createPreparedPlugin();
        // The heaviest setting timed here: both engines on, both set to Crush, and the steepest
        // band split (index 3, 96 dB/Octave in the table above).
        findParameter (*plugin, "Right_Enable")->setValue (1.0f);
        setChoice (*plugin, "Left_Type", (int) tollomar::DistortionType::Crush);
        setChoice (*plugin, "Right_Type", (int) tollomar::DistortionType::Crush);
        setChoice (*plugin, "SteepnessA", 3);
        setChoice (*plugin, "SteepnessB", 3);
        std::printf ("  %-16s %.5f\n", "worst case", measurePlugin (*plugin));
    }
}

/** Median of a list of block times: one preempted block does not move it. */
double median (std::vector<double> values)
{
    // nth_element partially orders the copy in place; with 93 block times it places the middle one
    // at index 46.
    std::nth_element (values.begin(), values.begin() + (std::ptrdiff_t) (values.size() / 2), values.end());
    return values[values.size() / 2];
}

// The result of one silent-tail run: a loud baseline plus the worst one-second stretch of the tail
// and where it starts.
struct TailTiming
{
    double loudSeconds = 0.0;     // median block time while loud input plays
    double worstTailSeconds = 0.0; // the slowest one-second stretch of the silent tail (its median)
    int worstTailSecond = 0;      // where in the tail that stretch starts
};

/** Loud input (about +12 dBFS) for a while, then a long silence: a filter or feedback path whose
    state decays into subnormal numbers gets many times slower during the tail. */
template <typename Sample>
TailTiming measureSilentTail (const std::function<void (juce::AudioBuffer<Sample>&)>& processBlock)
{
    // A gain of 4 is about +12 dB over the test signal.
    constexpr double loudGain = 4.0;
    constexpr int loudSeconds = 2;
    constexpr int tailSeconds = 30;
    // 48000 / 512 = 93.75, truncated to 93 blocks, so one "second" here is about 0.99 s of audio.
    const auto blocksPerSecond = (int) (sampleRate / blockSize);

    juce::AudioBuffer<Sample> buffer (numChannels, blockSize);
    juce::Random random (42);
    int64_t position = 0;
    std::vector<double> times;
    // Reserved for one second of timings, so push_back never reallocates inside the timed loops.
    times.reserve ((size_t) blocksPerSecond);

    const auto timeBlock = [&]
    {
        const auto start = std::chrono::steady_clock::now();
        processBlock (buffer);
        times.push_back (std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count());
    };

    TailTiming timing;

    // Two loud seconds: the first is played untimed as a warm-up, and only blocks from the second
    // onwards are timed.
    for (int block = 0; block < loudSeconds * blocksPerSecond; ++block)
    {
        fillTestSignal (buffer, position, random);
        buffer.applyGain ((Sample) loudGain);
        if (block >= blocksPerSecond)
            timeBlock();
    }
    timing.loudSeconds = median (times);

    for (int second = 0; second < tailSeconds; ++second)
    {
        // clear keeps the vector's capacity, so the reserve above still holds for each second of
        // the tail.
        times.clear();
        for (int block = 0; block < blocksPerSecond; ++block)
        {
            // Processing writes its output into the buffer, so it is cleared again before every
            // block to keep the input silent.
            buffer.clear();
            timeBlock();
        }

        // Keeps the slowest second's median; the strict comparison leaves the earliest second in
        // place when two are equal.
        if (const auto stretch = median (times); stretch > timing.worstTailSeconds)
        {
            timing.worstTailSeconds = stretch;
            timing.worstTailSecond = second;
        }
    }

    return timing;
}

/** Every type through a silent tail, in the whole plug-in as a host runs it and in an engine alone
    (which has no flush-to-zero of its own). The plug-in's tail must not be slower than its loud
    part by more than this. */
constexpr double allowedTailSlowdown = 2.0;

// Returns false if any type's plug-in ratio exceeds allowedTailSlowdown; the engine ratio is
// printed but never decides the result.
bool benchmarkSilentTails()
{
    std::printf ("Silent tail after loud input, per type: slowest second of a 30 s tail over the loud part\n");
    std::printf ("  %-16s %10s %10s\n", "", "plug-in", "engine");
    bool allFast = true;

    for (int type = 0; type < tollomar::numDistortionTypes; ++type)
    {
        auto plugin = createPreparedPlugin();
        findParameter (*plugin, "Right_Enable")->setValue (1.0f);
        setChoice (*plugin, "Left_Type", type);
        setChoice (*plugin, "Right_Type", type);
        juce::MidiBuffer midi;
        const auto inPlugin = measureSilentTail<float> ([&] (juce::AudioBuffer<float>& buffer) { plugin->processBlock (buffer, midi); });

        tollomar::DistortionEngine engine;
        engine.prepare ({ sampleRate, (juce::uint32) blockSize, (juce::uint32) numChannels });
        engine.configLoader->applyPreset (type);
        engine.nodeGraph->distortionType = type;
        const auto alone = measureSilentTail<double> ([&] (juce::AudioBuffer<double>& buffer) { engine.process (buffer); });

        // With a loud median of 20 µs and a worst tail second of 50 µs, the ratio is 2.5, which is
        // above 2.0 and is reported as SLOW.
        const auto pluginRatio = inPlugin.worstTailSeconds / inPlugin.loudSeconds;
        const auto engineRatio = alone.worstTailSeconds / alone.loudSeconds;
        const auto isSlow = pluginRatio > allowedTailSlowdown;
        allFast = allFast && ! isSlow;

        std::printf ("  %-16s %9.2fx %9.2fx", tollomar::distortionTypeNames[type].toRawUTF8(), pluginRatio, engineRatio);
        if (isSlow)
            std::printf ("  SLOW from second %d of the tail", inPlugin.worstTailSecond);
        std::printf ("\n");
    }

    return allFast;
}

/** Runs the whole plug-in through every type on both sides, type changes, parameter storms and
    every block size up to the prepared one, counting heap allocations on this thread. */
int64_t countAudioThreadAllocations()
{
    // Creating the plug-in and looking up its parameters both happen before the counter exists, so
    // their allocations are not counted.
    auto plugin = createPreparedPlugin();
    auto& parameters = plugin->getParameters();
    juce::Random random (7);
    juce::MidiBuffer midi;
    // Sized by setSize, whose idea of the capacity needed is what later shrinking compares with.
    juce::AudioBuffer<float> floatBuffer;
    juce::AudioBuffer<double> doubleBuffer;
    floatBuffer.setSize (numChannels, blockSize);
    doubleBuffer.setSize (numChannels, blockSize);
    juce::MidiBuffer notes;
    // Reserved before counting starts, so adding one note per block does not have to allocate.
    notes.ensureSize (64);
    int64_t position = 0;

    auto* leftType = findParameter (*plugin, "Left_Type");
    auto* rightType = findParameter (*plugin, "Right_Type");
    auto* rightEnable = findParameter (*plugin, "Right_Enable");
    auto* leftEnable = findParameter (*plugin, "Left_Enable");
    auto* bypass = findParameter (*plugin, "Bypass");
    // These five keep their values through the storm, so both engines stay enabled and the chosen
    // types hold.
    const auto isKeptFixed = [&] (juce::AudioProcessorParameter* parameter)
    {
        return parameter == leftType || parameter == rightType || parameter == leftEnable || parameter == rightEnable || parameter == bypass;
    };
    rightEnable->setValue (1.0f);

    // Allocations are counted from here until getCount at the end of the function.
    tollomar::testing::ScopedAllocationCounter counter;

    // Every block length from 1 to 512 is played once.
    for (int blockLength = 1; blockLength <= blockSize; ++blockLength)
    {
        // The left side cycles through the types with the block length; the right side takes the
        // type 7 further on, wrapping around.
        const auto type = blockLength % tollomar::numDistortionTypes;
        leftType->setValue ((float) type / (float) (tollomar::numDistortionTypes - 1));
        rightType->setValue ((float) ((type + 7) % tollomar::numDistortionTypes) / (float) (tollomar::numDistortionTypes - 1));

        // A storm: every few blocks every other host parameter jumps somewhere new, while both
        // engines stay on and the plug-in is never bypassed, so every type really runs.
        if (blockLength % 5 == 0)
            for (auto* parameter : parameters)
                if (! isKeptFixed (parameter))
                    parameter->setValue (random.nextFloat());

        notes.clear();
        // One note-on per block, with note numbers from 40 to 89.
        notes.addEvent (juce::MidiMessage::noteOn (1, 40 + blockLength % 50, (juce::uint8) 100), 0);

        // Even lengths run in float and odd lengths in double, so both precisions see lengths
        // across the whole range.
        if (blockLength % 2 == 0)
        {
            floatBuffer.setSize (numChannels, blockLength, false, false, true);
            fillTestSignal (floatBuffer, position, random);
            plugin->processBlock (floatBuffer, notes);
        }
        else
        {
            doubleBuffer.setSize (numChannels, blockLength, false, false, true);
            fillTestSignal (doubleBuffer, position, random);
            plugin->processBlock (doubleBuffer, notes);
        }
    }

    return counter.getCount();
}
} // namespace

int main()
{
    // JUCE stays initialised for the whole run, which the plug-in instances need.
    juce::ScopedJuceInitialiser_GUI juceInitialiser;

    benchmarkEngineTypes();
    benchmarkBandSplit();
    benchmarkWholePlugin();
    // Every benchmark runs to the end; a slow tail is only recorded here, and the exit status
    // reports it later.
    const auto tailsStayFast = benchmarkSilentTails();

    const auto allocations = countAudioThreadAllocations();
    std::printf ("Allocations on the audio thread after prepareToPlay: %lld\n", (long long) allocations);

    // Exit status 1 if any allocation was counted or any type's tail was too slow.
    return allocations == 0 && tailsStayFast ? 0 : 1;
}
