// Every path that keeps the channels apart, fed different material on each channel: each output
// channel must be, bit for bit, what its own input gives when every channel carries that same
// material. A path that hands one channel's band, samples or state to another fails here even
// where each channel's result looks plausible on its own.

#include "NodeTestFactory.h"
#include "core/DistortionType.h"
#include "core/TollomarPluginProcessor.h"
#include "engine/BandSplitterProcessor.h"
#include "engine/DistortionEngine.h"
#include "engine/FilterNodeState.h"
#include "engine/OutputLimiter.h"
#include "engine/SharedNoiseSource.h"
#include "engine/TwoTimesOversampler.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <initializer_list>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

namespace
{
using Channels = std::vector<std::vector<double>>;

constexpr double sampleRate = 48000.0;
constexpr int maximumBlockSize = 256;

// Uneven block lengths, so every state handed from one block to the next is exercised at
// several phases; the total outlasts the gains' 10 ms fade-in.
constexpr int blockLengths[] = { 256, 37, 256, 1, 200, 256, 129, 256, 64, 256 };
constexpr int blockWhereTheBandMoves = 4;

int totalLength()
{
    auto total = 0;
    for (const auto length : blockLengths)
        total += length;
    return total;
}

/** Tones in each of the three bands plus noise, different for each of the seeds 0, 1 and 2. */
std::vector<double> makeMaterial (int seed)
{
    struct Tone
    {
        double hz, level;
    };

    const std::vector<Tone> toneSets[] = { { { 150.0, 0.3 }, { 900.0, 0.35 }, { 6000.0, 0.2 } },
                                           { { 90.0, 0.25 }, { 1700.0, 0.3 }, { 4500.0, 0.25 }, { 11000.0, 0.1 } },
                                           { { 240.0, 0.3 }, { 1250.0, 0.25 }, { 8000.0, 0.2 } } };
    const auto& tones = toneSets[seed % 3];
    juce::Random random (1000 + seed);
    std::vector<double> samples ((size_t) totalLength());

    for (size_t i = 0; i < samples.size(); ++i)
    {
        auto value = 0.1 * (random.nextDouble() * 2.0 - 1.0);
        for (const auto& tone : tones)
            value += tone.level * std::sin (juce::MathConstants<double>::twoPi * tone.hz * (double) i / sampleRate);
        samples[i] = value;
    }

    return samples;
}

std::vector<double> negated (std::vector<double> samples)
{
    for (auto& sample : samples)
        sample = -sample;
    return samples;
}

/** Runs input through a freshly prepared path, block by block, and returns its output per channel. */
using Path = std::function<Channels (const Channels&)>;

/** Calls process (buffer, blockIndex, start, length) for each block in turn, on a buffer that
    holds the whole input and ends up holding the output. */
template <typename Process>
Channels inBlocks (const Channels& input, Process&& process)
{
    juce::AudioBuffer<double> buffer ((int) input.size(), totalLength());

    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        std::copy (input[(size_t) channel].begin(), input[(size_t) channel].end(), buffer.getWritePointer (channel));

    auto start = 0;
    auto index = 0;

    for (const auto length : blockLengths)
    {
        process (buffer, index++, start, length);
        start += length;
    }

    Channels output;
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        output.emplace_back (buffer.getReadPointer (channel), buffer.getReadPointer (channel) + buffer.getNumSamples());
    return output;
}

//==============================================================================
enum class Band
{
    low,
    middle,
    high,
    highPassedBlock
};

Path bandSplitterPath (Band band, int lowSteepness, int highSteepness)
{
    return [=] (const Channels& input)
    {
        const auto numChannels = (int) input.size();
        tollomar::BandSplitterProcessor splitter;
        splitter.setLowCut (370.0f);
        splitter.setHighCut (2950.0f);
        splitter.setLowCutSteepness (lowSteepness);
        splitter.setHighCutSteepness (highSteepness);
        splitter.prepare (sampleRate, maximumBlockSize, numChannels);

        return inBlocks (input, [&] (juce::AudioBuffer<double>& buffer, int blockIndex, int start, int length)
        {
            // A moved band glides its all-pass sections: channel by channel instead of side by side.
            if (blockIndex == blockWhereTheBandMoves)
                splitter.setHighCut (3400.0f);

            juce::AudioBuffer<double> block (buffer.getArrayOfWritePointers(), numChannels, start, length);
            splitter.process (block);

            if (band == Band::highPassedBlock)
                return;

            auto& source = band == Band::low ? splitter.getLowBand() : band == Band::middle ? splitter.getMiddleBand() : splitter.getHighBand();

            for (int channel = 0; channel < numChannels; ++channel)
                block.copyFrom (channel, 0, source, channel, 0, length);
        });
    };
}

Path filterNodePath (int type)
{
    return [=] (const Channels& input)
    {
        NodeTestFactory factory;
        tollomar::FilterNodeState filter { factory };
        factory.deliver ("FilterType", (float) type);
        factory.deliver ("FilterCutoff", 0.3f);
        factory.deliver ("FilterResonance", 0.6f);
        filter.prepare ({ 2.0 * sampleRate, 2 * maximumBlockSize, (juce::uint32) input.size() });

        return inBlocks (input, [&] (juce::AudioBuffer<double>& buffer, int blockIndex, int start, int length)
        {
            if (blockIndex == blockWhereTheBandMoves)
                factory.deliver ("FilterCutoff", 0.55f);

            std::vector<double*> channels;
            for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
                channels.push_back (buffer.getWritePointer (channel, start));

            filter.process (channels.data(), channels.size(), (size_t) length);
        });
    };
}

Channels outputLimiterPath (const Channels& input)
{
    tollomar::OutputLimiter limiter;
    limiter.prepare ({ sampleRate, (juce::uint32) maximumBlockSize, (juce::uint32) input.size() });
    limiter.setThreshold (-6.0);

    return inBlocks (input, [&] (juce::AudioBuffer<double>& buffer, int, int start, int length)
    {
        // Loud enough that both compressor stages work on each channel's own envelope.
        auto block = juce::dsp::AudioBlock<double> (buffer).getSubBlock ((size_t) start, (size_t) length);
        block.multiplyBy (3.0);
        limiter.process (block);
    });
}

/** The oversampled signal itself, or that signal bent and sampled down again. */
Path oversamplerPath (bool downAgain)
{
    return [=] (const Channels& input)
    {
        tollomar::TwoTimesOversampler oversampler;
        oversampler.prepare (input.size(), maximumBlockSize);
        Channels upsampled (input.size());

        auto output = inBlocks (input, [&] (juce::AudioBuffer<double>& buffer, int, int start, int length)
        {
            auto block = juce::dsp::AudioBlock<double> (buffer).getSubBlock ((size_t) start, (size_t) length);
            auto up = oversampler.processSamplesUp (block);

            for (size_t channel = 0; channel < input.size(); ++channel)
                for (size_t i = 0; i < up.getNumSamples(); ++i)
                {
                    upsampled[channel].push_back (up.getSample ((int) channel, (int) i));
                    up.setSample ((int) channel, (int) i, std::tanh (2.0 * up.getSample ((int) channel, (int) i)));
                }

            oversampler.processSamplesDown (block);
        });

        return downAgain ? output : upsampled;
    };
}

/** Noise from a sequence of the run's own and random LFO values from known seeds: every run of
    the engines draws the same ones. */
void seedRandomSources (tollomar::SharedNoiseSource& noise, std::initializer_list<tollomar::DistortionEngine*> engines)
{
    uint32_t lfoSeed = 1;

    for (auto* engine : engines)
    {
        engine->nodeGraph->noise.drawFrom (noise);
        engine->modulators->lfo.seedRandom (lfoSeed++);
    }
}

Path enginePath (int type)
{
    return [=] (const Channels& input)
    {
        auto engine = std::make_unique<tollomar::DistortionEngine>();
        tollomar::SharedNoiseSource noise (0x5eed);
        seedRandomSources (noise, { engine.get() });
        engine->configLoader->applyPreset (type);
        engine->nodeGraph->distortionType = type;
        engine->prepare ({ sampleRate, (juce::uint32) maximumBlockSize, (juce::uint32) input.size() });
        engine->setCutoffLow (370.0f);
        engine->setCutoffHigh (2950.0f);

        return inBlocks (input, [&] (juce::AudioBuffer<double>& buffer, int, int start, int length)
        {
            juce::AudioBuffer<double> block (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start, length);
            engine->process (block);
        });
    };
}

struct PluginSetting
{
    const char* id;
    float normalisedValue;
};

float typeValue (int type) { return (float) type / (float) (tollomar::numDistortionTypes - 1); }

/** The whole plug-in through the host's call, with the given parameters set first. */
Path pluginPath (std::vector<PluginSetting> settings, bool singlePrecision)
{
    return [=] (const Channels& input)
    {
        std::unique_ptr<juce::AudioProcessor> plugin { createPluginFilter() };
        auto& dsp = *dynamic_cast<TollomarPluginProcessor&> (*plugin).audioProcessor;
        tollomar::SharedNoiseSource noise (0x5eed);
        seedRandomSources (noise, { &dsp.leftEngine, &dsp.rightEngine });
        plugin->setPlayConfigDetails ((int) input.size(), (int) input.size(), sampleRate, maximumBlockSize);
        plugin->prepareToPlay (sampleRate, maximumBlockSize);
        EXPECT_EQ (plugin->getTotalNumInputChannels(), (int) input.size());

        for (const auto& setting : settings)
            for (auto* parameter : plugin->getParameters())
                if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter); withId != nullptr && withId->getParameterID() == setting.id)
                    parameter->setValue (setting.normalisedValue);

        juce::MidiBuffer midi;

        return inBlocks (input, [&] (juce::AudioBuffer<double>& buffer, int, int start, int length)
        {
            juce::AudioBuffer<double> block (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start, length);

            if (! singlePrecision)
            {
                plugin->processBlock (block, midi);
                return;
            }

            juce::AudioBuffer<float> floats (block.getNumChannels(), length);
            for (int channel = 0; channel < block.getNumChannels(); ++channel)
                for (int i = 0; i < length; ++i)
                    floats.setSample (channel, i, (float) block.getSample (channel, i));

            plugin->processBlock (floats, midi);

            for (int channel = 0; channel < block.getNumChannels(); ++channel)
                for (int i = 0; i < length; ++i)
                    block.setSample (channel, i, (double) floats.getSample (channel, i));
        });
    };
}

//==============================================================================
/** What may rightly reach the other channels from channel 0. */
enum class SharedFromChannelZero
{
    nothing,
    // An engine's envelope follower listens to channel 0 and modulates every channel: the other
    // channels may depend on channel 0's level (its square), never on its samples.
    levelOnly
};

struct PathCase
{
    std::string name;
    Path run;
    SharedFromChannelZero sharedFromChannelZero;
    // Can be prepared for one channel and then give channel 0 what it gives in stereo. Not where
    // a noise node runs: each channel draws its own stretch of the one noise sequence, so a
    // second channel moves channel 0's noise.
    bool runsMono;
};

void PrintTo (const PathCase& testCase, std::ostream* stream) { *stream << testCase.name; }

bool drawsNoise (tollomar::DistortionType type)
{
    using tollomar::DistortionType;
    for (const auto withNoise : { DistortionType::Decay, DistortionType::Crush, DistortionType::Smash, DistortionType::Chip, DistortionType::Fuzz_Drive })
        if (type == withNoise)
            return true;
    return false;
}

std::vector<PathCase> pathCases()
{
    using tollomar::DistortionType;
    std::vector<PathCase> cases;

    const struct
    {
        const char* name;
        Band band;
    } bands[] = { { "Low", Band::low }, { "Middle", Band::middle }, { "High", Band::high }, { "HighPassedBlock", Band::highPassedBlock } };

    // Steepness pairs that give the side-by-side filters different section counts: one, three
    // and eight all-pass sections, two to sixteen sections per cut.
    const int steepnesses[][2] = { { 0, 0 }, { 1, 3 }, { 3, 1 } };

    for (const auto& band : bands)
        for (const auto& steepness : steepnesses)
            cases.push_back ({ std::string ("BandSplitter") + band.name + "Steepness" + std::to_string (steepness[0]) + std::to_string (steepness[1]),
                               bandSplitterPath (band.band, steepness[0], steepness[1]), SharedFromChannelZero::nothing, true });

    const char* const filterTypes[] = { "LowPass", "HighPass", "BandPass", "BandStop" };
    for (int type = 0; type < 4; ++type)
        cases.push_back ({ std::string ("FilterNode") + filterTypes[type], filterNodePath (type), SharedFromChannelZero::nothing, true });

    cases.push_back ({ "OutputLimiter", outputLimiterPath, SharedFromChannelZero::nothing, true });
    cases.push_back ({ "OversamplerUp", oversamplerPath (false), SharedFromChannelZero::nothing, true });
    cases.push_back ({ "OversamplerUpAndDown", oversamplerPath (true), SharedFromChannelZero::nothing, true });

    for (int type = 0; type < tollomar::numDistortionTypes; ++type)
        cases.push_back ({ std::string ("Engine") + tollomar::distortionTypeEnumeratorNames[type], enginePath (type),
                           SharedFromChannelZero::levelOnly, ! drawsNoise ((DistortionType) type) });

    const auto bothEngines = [] (DistortionType leftType, DistortionType rightType)
    {
        return std::vector<PluginSetting> { { "Right_Enable", 1.0f }, { "Left_Type", typeValue ((int) leftType) }, { "Right_Type", typeValue ((int) rightType) } };
    };

    const struct
    {
        const char* name;
        std::vector<PluginSetting> settings;
        bool singlePrecision;
        bool runsMono;
    } plugins[] = {
        { "PluginDefaults", {}, false, true },
        { "PluginSolo", { { "Solo", 1.0f } }, false, true },
        { "PluginBypass", { { "Bypass", 1.0f } }, false, true },
        { "PluginSoloInSinglePrecision", { { "Solo", 1.0f } }, true, true },
        { "PluginBothEnginesFoilAndFlutter", bothEngines (DistortionType::Foil, DistortionType::Flutter), false, true },
        { "PluginBothEnginesChaosAndMath", bothEngines (DistortionType::Chaos, DistortionType::Math), false, true },
        // Noise on the right side only: the left side's output is the envelope the right side
        // follows, and noise added there would make it differ for an inverted input.
        { "PluginBothEnginesWarbleAndDecay", bothEngines (DistortionType::Warble, DistortionType::Decay), false, false },
        { "PluginSteepSoloSampleAndHold",
          { { "Right_Enable", 1.0f }, { "Right_Type", typeValue ((int) DistortionType::Sample_and_Hold) }, { "Solo", 1.0f }, { "SteepnessA", 1.0f }, { "SteepnessB", 0.67f } },
          false, true },
        { "PluginGainsAndHalfMix", { { "PreGain", 0.65f }, { "PostGain", 0.3f }, { "GlobalMix", 0.5f }, { "Left_Mix", 0.7f } }, false, true },
        { "PluginThunkAndCrushInSinglePrecision", bothEngines (DistortionType::Thunk, DistortionType::Crush), true, false },
    };

    for (const auto& plugin : plugins)
        cases.push_back ({ plugin.name, pluginPath (plugin.settings, plugin.singlePrecision), SharedFromChannelZero::levelOnly, plugin.runsMono });

    return cases;
}

double peak (const std::vector<double>& samples)
{
    auto result = 0.0;
    for (const auto sample : samples)
        result = std::max (result, std::abs (sample));
    return result;
}

/** The first sample where the two differ, or -1; NaNs count as different. */
long firstDifference (const std::vector<double>& actual, const std::vector<double>& expected)
{
    if (actual.size() != expected.size())
        return 0;

    for (size_t i = 0; i < actual.size(); ++i)
        if (! (actual[i] == expected[i]))
            return (long) i;

    return -1;
}

/** A path and how many channels it is prepared for: two, or three where the third channel runs
    on its own after the pair. */
class ChannelSeparation : public testing::TestWithParam<std::tuple<PathCase, int>>
{
};

TEST_P (ChannelSeparation, EachChannelIsWhatItsOwnInputGives)
{
    const auto& [path, numChannels] = GetParam();
    Channels materials;
    for (int channel = 0; channel < numChannels; ++channel)
        materials.push_back (makeMaterial (channel));

    const auto apart = path.run (materials);
    ASSERT_EQ (apart.size(), materials.size());

    // Not vacuous: the channels come out audible and different from each other.
    auto level = 0.0;
    for (const auto& output : apart)
        level = std::max (level, peak (output));
    ASSERT_GT (level, 1.0e-3);

    for (size_t first = 0; first < apart.size(); ++first)
        for (size_t second = first + 1; second < apart.size(); ++second)
        {
            auto difference = apart[first];
            for (size_t i = 0; i < difference.size(); ++i)
                difference[i] -= apart[second][i];
            ASSERT_GT (peak (difference), 0.05 * level) << "channels " << first << " and " << second << " come out alike";
        }

    // Each channel against a run where every channel carries its material: nothing of another
    // channel may reach it. Channel 0 may hand on its level only, so where it does, channel 0
    // carries its own material inverted in the runs for the others.
    for (size_t channel = 0; channel < apart.size(); ++channel)
    {
        Channels alike (materials.size(), materials[channel]);
        const auto invertChannelZero = channel > 0 && path.sharedFromChannelZero == SharedFromChannelZero::levelOnly;
        if (invertChannelZero)
            alike[0] = negated (materials[0]);

        const auto reference = path.run (alike);
        EXPECT_EQ (firstDifference (apart[channel], reference[channel]), -1)
            << "channel " << channel << " differs from a run with its material on every channel"
            << (invertChannelZero ? " but channel 0, which carries its own inverted" : "");
    }

    if (path.runsMono)
    {
        const auto mono = path.run ({ materials[0] });
        EXPECT_EQ (firstDifference (apart[0], mono[0]), -1) << "channel 0 differs from a mono run of its material";
    }
}

INSTANTIATE_TEST_SUITE_P (Paths, ChannelSeparation, testing::Combine (testing::ValuesIn (pathCases()), testing::Values (2, 3)),
                          [] (const auto& info)
                          {
                              return std::get<0> (info.param).name + (std::get<1> (info.param) == 2 ? "_Stereo" : "_ThreeChannels");
                          });
} // namespace
