#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <functional>
#include <initializer_list>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace tollomar::testing
{
/** Drives a processor as a careless host might: every block, a random value for every parameter
    (now and then out of range or not finite), a random block length from zero to past the prepared
    one, and note-ons at random offsets. Used on the plug-in itself and on its built bundles.
*/
struct ParameterStorm
{
    double sampleRateHz = 48000.0;
    int preparedBlockSize = 512;
    int numChannels = 2;
    int numBlocks = 64;
    /** Whether blocks may run past the prepared length (VST3 forbids it; the hosts of other
        formats do it). */
    bool blocksPastPrepared = true;
    juce::int64 seed = 1;

    /** Wrapped around each processBlock call (e.g. to count allocations); may be empty. */
    std::function<void (const std::function<void()>&)> aroundProcess;

    struct Result
    {
        int nonFiniteSamples = 0;
        int blocksProcessed = 0;
    };

    Result run (juce::AudioProcessor& processor) const
    {
        juce::Random random (seed);
        Result result;
        juce::AudioBuffer<float> buffer (numChannels, maxBlockSize());
        juce::MidiBuffer midi;
        midi.ensureSize (maxNoteOns * 16);

        for (int block = 0; block < numBlocks; ++block)
        {
            // The parameters a host automates: a VST3 also lists the framework's MIDI controller
            // parameters, which hosts leave alone.
            for (auto* parameter : processor.getParameters())
                if (parameter->isAutomatable() && parameter != processor.getBypassParameter())
                    parameter->setValue (randomValue (random));

            const auto numSamples = random.nextInt (maxBlockSize() + 1);
            buffer.setSize (numChannels, numSamples, false, false, true);

            for (int channel = 0; channel < numChannels; ++channel)
                for (int i = 0; i < numSamples; ++i)
                    buffer.setSample (channel, i, (random.nextFloat() * 2.0f - 1.0f) * loudInput);

            midi.clear();
            for (int note = random.nextInt (maxNoteOns + 1); --note >= 0;)
                midi.addEvent (juce::MidiMessage::noteOn (1, random.nextInt (128), (juce::uint8) (1 + random.nextInt (127))),
                               numSamples > 0 ? random.nextInt (numSamples) : 0);

            const auto process = [&] { processor.processBlock (buffer, midi); };
            if (aroundProcess)
                aroundProcess (process);
            else
                process();

            for (int channel = 0; channel < numChannels; ++channel)
                for (int i = 0; i < numSamples; ++i)
                    if (! std::isfinite (buffer.getSample (channel, i)))
                        ++result.nonFiniteSamples;

            ++result.blocksProcessed;
        }

        return result;
    }

    /** Up to twice the prepared length where allowed: some hosts do send longer blocks. */
    int maxBlockSize() const noexcept { return blocksPastPrepared ? preparedBlockSize * 2 : preparedBlockSize; }

    /** Mostly in range; one value in eight is out of range or not finite. */
    static float randomValue (juce::Random& random)
    {
        constexpr float oddValues[] = { -1.0f, -1.0e-3f, 1.0001f, 2.0f, 1.0e9f, -1.0e9f,
                                        std::numeric_limits<float>::infinity(),
                                        -std::numeric_limits<float>::infinity(),
                                        std::numeric_limits<float>::quiet_NaN(),
                                        std::numeric_limits<float>::denorm_min() };

        if (random.nextInt (8) == 0)
            return oddValues[random.nextInt ((int) std::size (oddValues))];

        return random.nextFloat();
    }

    static constexpr float loudInput = 1.0f;
    static constexpr int maxNoteOns = 4;
};

/** One sample rate and channel count to storm at. */
struct StormCase
{
    double sampleRateHz;
    int numChannels;
};

/** How test output shows a case. */
inline void PrintTo (const StormCase& stormCase, std::ostream* stream)
{
    *stream << stormCase.sampleRateHz << " Hz, " << stormCase.numChannels << " channels";
}

/** Every sample rate a host may run at, each with every one of the given channel counts. */
inline std::vector<StormCase> stormCases (std::initializer_list<int> channelCounts)
{
    std::vector<StormCase> cases;
    for (const auto rate : { 22050.0, 44100.0, 48000.0, 96000.0, 192000.0 })
        for (const auto channels : channelCounts)
            cases.push_back ({ rate, channels });
    return cases;
}

/** A parameterised test's name for its case, e.g. "48000Hz_2ch". */
template <typename TestParamInfo>
std::string stormCaseName (const TestParamInfo& info)
{
    return std::to_string ((int) info.param.sampleRateHz) + "Hz_" + std::to_string (info.param.numChannels) + "ch";
}

/** Asks for this many channels on both buses and prepares; returns the channels a host's buffer then
    has (the layout the processor accepted, which may not be the one asked for). */
inline int prepareWithChannels (juce::AudioProcessor& processor, int numChannels, double sampleRateHz, int blockSize)
{
    processor.releaseResources();

    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (juce::AudioChannelSet::canonicalChannelSet (numChannels));
    layout.outputBuses.add (juce::AudioChannelSet::canonicalChannelSet (numChannels));
    processor.setBusesLayout (layout);

    processor.setRateAndBufferSizeDetails (sampleRateHz, blockSize);
    processor.prepareToPlay (sampleRateHz, blockSize);
    return juce::jmax (processor.getTotalNumInputChannels(), processor.getTotalNumOutputChannels());
}

/** True when a block through the bypassed processor comes out sample for sample as it went in. */
inline bool bypassIsBitExact (juce::AudioProcessor& processor, int numChannels, int numSamples, juce::int64 seed)
{
    auto* bypass = processor.getBypassParameter();
    if (bypass == nullptr)
        return false;

    bypass->setValue (1.0f);

    juce::Random random (seed);
    juce::AudioBuffer<float> input (numChannels, numSamples);
    for (int channel = 0; channel < numChannels; ++channel)
        for (int i = 0; i < numSamples; ++i)
            input.setSample (channel, i, random.nextFloat() * 2.0f - 1.0f);

    // The first bypassed block may still carry a change-over; the next one must be untouched.
    for (int pass = 0; pass < 2; ++pass)
    {
        auto output = input;
        juce::MidiBuffer midi;
        processor.processBlock (output, midi);

        if (pass == 1)
            for (int channel = 0; channel < numChannels; ++channel)
                for (int i = 0; i < numSamples; ++i)
                    if (output.getSample (channel, i) != input.getSample (channel, i))
                        return false;
    }

    return true;
}
} // namespace tollomar::testing
