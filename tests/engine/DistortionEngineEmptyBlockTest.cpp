/*
 * Shows that a block with no channels or no samples leaves a prepared engine as it was: pending
 * source changes stay pending and the modulators do not advance. Two engines are set up
 * identically and run eight real blocks. Before each real block, one of them also receives two
 * empty buffers. Their outputs must match exactly.
 */
#include "core/DistortionType.h"
#include "engine/DistortionEngine.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using tollomar::DistortionEngine;
using tollomar::ModulationSource;

constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;
constexpr int numChannels = 2;

/** An engine running Flutter with X and Y half-way: its LFO sweeps the delay, so any time the
    modulators are made to run shows in the sound. */
struct SweepingEngine
{
    // The engine is prepared first, then the Flutter preset is applied and its chain selected. X
    // and Y go through updateModulationSource, so their values land in sources and their bits in
    // changedSources, ready for the first real block.
    SweepingEngine()
    {
        engine.prepare ({ sampleRate, (juce::uint32) blockSize, (juce::uint32) numChannels });
        engine.configLoader->applyPreset ((int) tollomar::DistortionType::Flutter);
        engine.nodeGraph->distortionType = (int) tollomar::DistortionType::Flutter;
        tollomar::updateModulationSource (engine.sources, engine.changedSources, ModulationSource::ParamX, 0.5);
        tollomar::updateModulationSource (engine.sources, engine.changedSources, ModulationSource::ParamY, 0.5);
    }

    juce::AudioBuffer<double> render (int firstSample)
    {
        // The input depends only on the absolute sample index and the channel: 0.031 rad per
        // sample, with channel 1 shifted by 1 rad. Both engines therefore get identical audio for
        // the same firstSample.
        juce::AudioBuffer<double> buffer (numChannels, blockSize);
        for (int channel = 0; channel < numChannels; ++channel)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample (channel, i, 0.5 * std::sin (0.031 * (firstSample + i) + channel));

        engine.process (buffer);
        return buffer;
    }

    DistortionEngine engine;
};

TEST (DistortionEngineEmptyBlock, SamplesWithoutChannelsChangeNothing)
{
    // plain sees only real blocks; interrupted also sees the empty buffers before each one.
    SweepingEngine plain, interrupted;

    for (int block = 0; block < 8; ++block)
    {
        // An empty channel list with a full sample count, and one with no samples either.
        juce::AudioBuffer<double> noChannels (0, blockSize);
        // This cutoff change precedes the empty buffers and must still be pending after them. The
        // value moves by 1 Hz per block, so every block carries a real change.
        interrupted.engine.setCutoffLow (200.0f + (float) block);
        interrupted.engine.process (noChannels);
        juce::AudioBuffer<double> nothing;
        interrupted.engine.process (nothing);
        // The CutoffLow bit must survive both empty process calls.
        EXPECT_NE (interrupted.engine.changedSources & tollomar::toBit (ModulationSource::CutoffLow), 0u)
            << "a source change waits for the next block with audio";
        // An LFO source equal to the other engine's shows that the empty calls did not step the
        // modulators.
        EXPECT_EQ (interrupted.engine.sources[tollomar::toIndex (ModulationSource::Lfo)],
                   plain.engine.sources[tollomar::toIndex (ModulationSource::Lfo)]);

        // plain gets the same cutoff, so the empty calls are the only difference between the two
        // engines.
        plain.engine.setCutoffLow (200.0f + (float) block);
        const auto expected = plain.render (block * blockSize);
        const auto actual = interrupted.render (block * blockSize);

        // Exact, sample-by-sample equality: any drift caused by the empty calls would show here.
        for (int channel = 0; channel < numChannels; ++channel)
            for (int i = 0; i < blockSize; ++i)
                ASSERT_EQ (actual.getSample (channel, i), expected.getSample (channel, i))
                    << "block " << block << ", channel " << channel << ", sample " << i;
    }
}
} // namespace
