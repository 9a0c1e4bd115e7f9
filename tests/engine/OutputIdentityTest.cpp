// Pins the processing output bit for bit: fixed input runs through the whole plug-in (every type
// on both engines, every steepness, two rates, mono and stereo, single and double precision),
// through the band splitter alone and through the filter node alone (every filter type, with
// non-finite samples in one channel only), and a hash of every output sample is compared with
// hashes recorded from the code before its processing was made faster.
//
// The recorded hashes live in reference/OutputHashes.h. After a deliberate change of the sound,
// scripts/record-output-hashes.sh rewrites them (it runs this test with
// TOLLOMAR_RECORD_OUTPUT_HASHES set to the header's path).

#include "core/DistortionType.h"
#include "core/TollomarPluginProcessor.h"
#include "engine/BandSplitterProcessor.h"
#include "engine/FilterNodeState.h"
#include "engine/SharedNoiseSource.h"
#include "NodeTestFactory.h"
#include "reference/OutputHashes.h"
#include "support/PluginParameters.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

namespace
{
/** FNV-1a over the bit patterns of samples. */
class SampleHash
{
public:
    template <typename Sample>
    void add (const Sample* samples, int numSamples) noexcept
    {
        for (int i = 0; i < numSamples; ++i)
        {
            unsigned char bytes[sizeof (Sample)];
            std::memcpy (bytes, samples + i, sizeof (Sample));

            for (auto byte : bytes)
                value = (value ^ byte) * 0x100000001b3ull;
        }
    }

    uint64_t value = 0xcbf29ce484222325ull;
};

/** A fixed busy signal built from exact arithmetic only (no library functions whose last bit
    could differ): two saw-like tones, noise from a linear congruential generator, loud passages
    above full scale and stretches of near-silence that let filter memory decay. */
class TestSignal
{
public:
    double next (int channel) noexcept
    {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        const auto noise = (double) (state >> 11) * (1.0 / 9007199254740992.0) * 2.0 - 1.0;

        const auto phaseA = (double) (position % 101) / 101.0;
        const auto phaseB = (double) (position % 37) / 37.0;
        const auto tone = 0.6 * (2.0 * phaseA - 1.0) + 0.3 * (1.0 - 4.0 * std::abs (phaseB - 0.5)) + 0.1 * noise;

        // 3000-sample cycle: loud (+6 dB), normal, then nearly silent.
        const auto section = position % 3000;
        const auto level = section < 800 ? 2.0 : (section < 2000 ? 0.5 : 1.0e-6);

        if (channel == numChannels - 1)
            ++position;

        return level * (channel == 0 ? tone : 0.8 * tone - 0.1 * noise);
    }

    int numChannels = 1;

private:
    uint64_t state = 12345;
    int64_t position = 0;
};

using tollomar::testing::parameter;
using tollomar::testing::setChoice;

constexpr int preparedBlockSize = 512;

/** Block lengths and settings of one plug-in run: every steepness on both cuts (equal and
    mixed), moving cuts, X and Y, and a stretch that follows a MIDI note. */
struct PluginStep
{
    int numSamples;
    int steepnessA, steepnessB;
    float staticA, staticB; // normalised
    float x, y;
    int note; // -1 for none; the first note switches tracking on
};

constexpr PluginStep pluginSteps[] = {
    { 512, 0, 0, 0.30f, 0.70f, 0.0f, 0.0f, -1 },
    { 257, 0, 0, 0.30f, 0.70f, 0.0f, 0.0f, -1 },
    { 512, 1, 1, 0.30f, 0.70f, 0.4f, 0.2f, -1 },
    { 1, 1, 1, 0.35f, 0.70f, 0.4f, 0.2f, -1 },
    { 300, 2, 2, 0.35f, 0.65f, 0.4f, 0.9f, -1 },
    { 512, 2, 2, 0.20f, 0.80f, 0.7f, 0.9f, -1 },
    { 511, 3, 3, 0.20f, 0.80f, 0.7f, 0.5f, -1 },
    { 512, 3, 3, 0.45f, 0.55f, 1.0f, 0.5f, -1 },
    { 100, 3, 0, 0.45f, 0.55f, 1.0f, 0.0f, -1 },
    { 512, 0, 3, 0.10f, 0.90f, 0.2f, 0.3f, -1 },
    { 512, 1, 2, 0.10f, 0.90f, 0.2f, 0.3f, 48 },
    { 480, 2, 1, 0.10f, 0.90f, 0.6f, 0.8f, 72 },
    { 512, 3, 3, 0.10f, 0.90f, 0.6f, 0.8f, 60 },
};

enum class Layout
{
    monoFloat,
    stereoFloat,
    stereoDouble
};

const char* layoutName (Layout layout)
{
    switch (layout)
    {
        case Layout::monoFloat:    return "mono float";
        case Layout::stereoFloat:  return "stereo float";
        case Layout::stereoDouble: return "stereo double";
    }
    return "";
}

template <typename Sample>
uint64_t hashPluginRun (juce::AudioProcessor& plugin, int numChannels)
{
    juce::AudioBuffer<Sample> buffer (numChannels, preparedBlockSize);
    TestSignal signal;
    signal.numChannels = numChannels;
    SampleHash hash;

    for (const auto& step : pluginSteps)
    {
        tollomar::testing::setCutsAndXY (plugin, step.steepnessA, step.steepnessB, step.staticA, step.staticB, step.x, step.y);

        juce::MidiBuffer midi;

        if (step.note >= 0)
        {
            parameter (plugin, "EnableKeyTracking").setValue (1.0f);
            midi.addEvent (juce::MidiMessage::noteOn (1, step.note, (juce::uint8) 100), step.numSamples / 2);
        }

        buffer.setSize (numChannels, step.numSamples, false, false, true);

        for (int i = 0; i < step.numSamples; ++i)
            for (int channel = 0; channel < numChannels; ++channel)
                buffer.setSample (channel, i, (Sample) signal.next (channel));

        plugin.processBlock (buffer, midi);

        for (int channel = 0; channel < numChannels; ++channel)
            hash.add (buffer.getReadPointer (channel), step.numSamples);
    }

    return hash.value;
}

uint64_t hashPlugin (double sampleRate, Layout layout, int type)
{
    const auto numChannels = layout == Layout::monoFloat ? 1 : 2;
    // Noise and random LFO values start from known seeds, so every run draws the same values.
    tollomar::SharedNoiseSource noise (0x5eed);
    std::unique_ptr<juce::AudioProcessor> plugin (createPluginFilter());
    auto& engines = *dynamic_cast<TollomarPluginProcessor&> (*plugin).audioProcessor;
    engines.leftEngine.nodeGraph->noise.drawFrom (noise);
    engines.rightEngine.nodeGraph->noise.drawFrom (noise);
    engines.leftEngine.modulators->lfo.seedRandom (1);
    engines.rightEngine.modulators->lfo.seedRandom (2);
    plugin->setPlayConfigDetails (numChannels, numChannels, sampleRate, preparedBlockSize);
    plugin->prepareToPlay (sampleRate, preparedBlockSize);

    parameter (*plugin, "Right_Enable").setValue (1.0f);
    setChoice (*plugin, "Left_Type", type);
    setChoice (*plugin, "Right_Type", (type + 7) % tollomar::numDistortionTypes);

    if (layout == Layout::stereoDouble)
        return hashPluginRun<double> (*plugin, numChannels);

    return hashPluginRun<float> (*plugin, numChannels);
}

/** The band splitter alone, stereo at 48 kHz, through every pair of steepness indices, with a
    NaN in one channel and an infinity in the other at different times: each channel's filters
    must recover on their own. */
uint64_t hashBandSplitter (int steepnessA, int steepnessB)
{
    constexpr int blockSize = 256;
    tollomar::BandSplitterProcessor splitter;
    splitter.setLowCutSteepness (steepnessA);
    splitter.setHighCutSteepness (steepnessB);
    splitter.setLowCut (180.0f);
    splitter.setHighCut (2500.0f);
    splitter.prepare (48000.0, blockSize, 2);

    juce::AudioBuffer<double> block (2, blockSize);
    TestSignal signal;
    signal.numChannels = 2;
    SampleHash hash;

    for (int blockIndex = 0; blockIndex < 12; ++blockIndex)
    {
        const auto numSamples = blockIndex == 5 ? 77 : blockSize;
        block.setSize (2, numSamples, false, false, true);

        for (int i = 0; i < numSamples; ++i)
            for (int channel = 0; channel < 2; ++channel)
                block.setSample (channel, i, signal.next (channel));

        if (blockIndex == 3)
            block.setSample (1, 40, std::numeric_limits<double>::quiet_NaN());

        if (blockIndex == 7)
            block.setSample (0, 200, std::numeric_limits<double>::infinity());

        if (blockIndex == 9)
            splitter.setHighCut (900.0f);

        splitter.process (block);

        for (auto* band : { &block, &splitter.getLowBand(), &splitter.getMiddleBand(), &splitter.getHighBand() })
            for (int channel = 0; channel < 2; ++channel)
                hash.add (band->getReadPointer (channel), numSamples);
    }

    return hash.value;
}

/** The filter node alone at 96 kHz, stereo, for one filter type, sweeping cutoff and resonance,
    with a NaN in one channel and an infinity in the other at different times. */
uint64_t hashFilterNode (int filterType)
{
    constexpr int blockSize = 300;
    NodeTestFactory factory;
    tollomar::FilterNodeState node (factory);
    node.prepare ({ 96000.0, (juce::uint32) blockSize, 2 });
    factory.deliver ("FilterType", (float) filterType); // choices arrive as their index

    std::vector<double> channels[2] = { std::vector<double> (blockSize), std::vector<double> (blockSize) };
    TestSignal signal;
    signal.numChannels = 2;
    SampleHash hash;

    for (int blockIndex = 0; blockIndex < 10; ++blockIndex)
    {
        factory.deliver ("FilterCutoff", 0.1f * (float) blockIndex);
        factory.deliver ("FilterResonance", blockIndex % 3 == 0 ? 1.0f : 0.25f * (float) (blockIndex % 4));

        for (int i = 0; i < blockSize; ++i)
            for (int channel = 0; channel < 2; ++channel)
                channels[channel][(size_t) i] = signal.next (channel);

        if (blockIndex == 4)
            channels[1][17] = std::numeric_limits<double>::quiet_NaN();

        if (blockIndex == 6)
            channels[0][211] = std::numeric_limits<double>::infinity();

        double* const both[] = { channels[0].data(), channels[1].data() };
        node.process (both, 2, (size_t) blockSize);

        for (const auto& channel : channels)
            hash.add (channel.data(), blockSize);
    }

    return hash.value;
}

std::vector<std::pair<std::string, uint64_t>> computeOutputHashes()
{
    std::vector<std::pair<std::string, uint64_t>> hashes;

    for (const auto sampleRate : { 44100.0, 96000.0 })
        for (const auto layout : { Layout::monoFloat, Layout::stereoFloat, Layout::stereoDouble })
            for (int type = 0; type < tollomar::numDistortionTypes; ++type)
                hashes.emplace_back ("plug-in " + std::to_string ((int) sampleRate) + " " + layoutName (layout) + " "
                                         + tollomar::distortionTypeNames[type].toStdString(),
                                     hashPlugin (sampleRate, layout, type));

    for (int steepnessA = 0; steepnessA < 4; ++steepnessA)
        for (int steepnessB = 0; steepnessB < 4; ++steepnessB)
            hashes.emplace_back ("band split " + std::to_string (steepnessA) + " " + std::to_string (steepnessB),
                                 hashBandSplitter (steepnessA, steepnessB));

    for (int filterType = 0; filterType < 4; ++filterType)
        hashes.emplace_back ("filter node " + std::to_string (filterType), hashFilterNode (filterType));

    return hashes;
}

void writeReferenceHeader (const char* path, const std::vector<std::pair<std::string, uint64_t>>& hashes)
{
    std::ofstream header (path);
    header << "#pragma once\n\n"
              "// Written by scripts/record-output-hashes.sh: hashes of the output of OutputIdentityTest's runs.\n\n"
              "#include <cstdint>\n\n"
              "namespace tollomar::reference\n{\n"
              "struct OutputHash\n{\n    const char* name;\n    uint64_t hash;\n};\n\n"
              "inline constexpr OutputHash outputHashes[] = {\n";

    for (const auto& [name, hash] : hashes)
    {
        char hex[32];
        std::snprintf (hex, sizeof (hex), "0x%016llxull", (unsigned long long) hash);
        header << "    { \"" << name << "\", " << hex << " },\n";
    }

    header << "};\n} // namespace tollomar::reference\n";
}
} // namespace

TEST (OutputIdentity, EveryRunMatchesItsRecordedHash)
{
    const auto hashes = computeOutputHashes();

    if (const auto* path = std::getenv ("TOLLOMAR_RECORD_OUTPUT_HASHES"))
    {
        writeReferenceHeader (path, hashes);
        GTEST_SKIP() << "recorded " << hashes.size() << " hashes into " << path;
    }

    std::map<std::string, uint64_t> recorded;

    for (const auto& entry : tollomar::reference::outputHashes)
        recorded[entry.name] = entry.hash;

    ASSERT_EQ (recorded.size(), hashes.size()) << "the recorded hashes are for a different set of runs";

    for (const auto& [name, hash] : hashes)
    {
        const auto found = recorded.find (name);
        ASSERT_NE (found, recorded.end()) << name << " has no recorded hash";
        EXPECT_EQ (found->second, hash) << name << ": the output differs from the recorded one";
    }
}
