/*
 * Checks that the processor feeds its three sample buffers, the ones a spectrum analyser reads.
 * Preparation sizes each buffer from the sample rate. Each processed block, float or double,
 * appends channel 0 of the input as the host passed it to the first buffer and a block's worth of
 * samples to the other two, while bypass appends nothing. The last test reads the input buffer
 * with a spectrum analyser and checks the level it shows for a sine on a bin centre.
 */
#include "core/TollomarPluginProcessor.h"
#include "engine/SampleBuffer.h"
#include "tests/support/WaitUntil.h"
#include "widgets/exl/SpectrumAnalyzer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;

std::unique_ptr<TollomarPluginProcessor> makeProcessor()
{
    return std::unique_ptr<TollomarPluginProcessor> (dynamic_cast<TollomarPluginProcessor*> (createPluginFilter()));
}

// Reads every sample ready now, then shrinks the vector to the count that read returns.
std::vector<double> drain (SampleBuffer& buffer)
{
    std::vector<double> samples (static_cast<size_t> (buffer.getNumReady()));
    samples.resize (static_cast<size_t> (buffer.read (samples.data(), static_cast<int> (samples.size()))));
    return samples;
}

/** A stereo sine block whose channels differ, so a buffer fed from the wrong channel shows. */
juce::AudioBuffer<double> sineBlock (double frequencyHz, int offset)
{
    juce::AudioBuffer<double> buffer (2, blockSize);
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < blockSize; ++i)
            buffer.setSample (channel, i, (channel == 0 ? 0.5 : 0.25)
                                              * std::sin (juce::MathConstants<double>::twoPi * frequencyHz * (offset + i) / sampleRate));
    return buffer;
}

class ProcessorSampleBuffers : public ::testing::Test
{
protected:
    void SetUp() override { processor->prepareToPlay (sampleRate, blockSize); }

    // The three buffers inside the processor's audio part, reached directly for inspection.
    std::array<SampleBuffer, 3>& buffers() { return processor->audioProcessor->sampleBuffers; }

    std::unique_ptr<TollomarPluginProcessor> processor = makeProcessor();
    juce::MidiBuffer midi;
};
} // namespace

TEST_F (ProcessorSampleBuffers, PreparationSizesEveryBufferForAFifthOfASecond)
{
    for (auto& buffer : buffers())
    {
        EXPECT_EQ (buffer.getSampleRate(), sampleRate);
        // A fifth of a second at 48 kHz is 9600 samples; the expected capacity is one less, 9599.
        EXPECT_EQ (buffer.getCapacity(), 9599);
    }

    // At 44.1 kHz a fifth of a second is 8820 samples, so the expected capacity is 8819.
    processor->prepareToPlay (44100.0, blockSize);
    for (auto& buffer : buffers())
        EXPECT_EQ (buffer.getCapacity(), 8819);
}

TEST_F (ProcessorSampleBuffers, EveryBlockAppendsChannelZeroOfInputAndMiddleBand)
{
    juce::AudioBuffer<double> block = sineBlock (1000.0, 0);
    const juce::AudioBuffer<double> input (block);
    processor->processBlock (block, midi);

    // The input buffer takes channel 0 as the host passed it, before any gain.
    const auto received = drain (buffers()[0]);
    ASSERT_EQ (received.size(), static_cast<size_t> (blockSize));
    for (int i = 0; i < blockSize; ++i)
        ASSERT_EQ (received[static_cast<size_t> (i)], input.getSample (0, i)) << i;

    // The other two buffers also get one block each.
    EXPECT_EQ (buffers()[1].getNumReady(), blockSize);
    EXPECT_EQ (buffers()[2].getNumReady(), blockSize);
}

TEST_F (ProcessorSampleBuffers, FloatBlocksReachTheBuffersToo)
{
    juce::AudioBuffer<float> block (2, blockSize);
    for (int i = 0; i < blockSize; ++i)
    {
        block.setSample (0, i, static_cast<float> (i) / blockSize);
        block.setSample (1, i, -1.0f);
    }

    processor->processBlock (block, midi);

    const auto received = drain (buffers()[0]);
    ASSERT_EQ (received.size(), static_cast<size_t> (blockSize));
    // i / 256 is exact in float, so the value widened to double matches exactly.
    for (int i = 0; i < blockSize; ++i)
        ASSERT_EQ (received[static_cast<size_t> (i)], static_cast<double> (i) / blockSize) << i;

    EXPECT_EQ (buffers()[1].getNumReady(), blockSize);
    EXPECT_EQ (buffers()[2].getNumReady(), blockSize);
}

TEST_F (ProcessorSampleBuffers, BypassFeedsNoBuffer)
{
    processor->getParameter (juce::String ("Bypass"))->setValueNotifyingHost (1.0f);
    auto block = sineBlock (1000.0, 0);
    // With bypass on, one block goes through and no buffer gains any sample.
    processor->processBlock (block, midi);

    for (auto& buffer : buffers())
        EXPECT_EQ (buffer.getNumReady(), 0);
}

TEST_F (ProcessorSampleBuffers, AnalyserOnTheInputBufferShowsTheInputsSpectrum)
{
    using exl::SpectrumAnalyzer;
    constexpr int bin = 64; // 1500 Hz at 48 kHz
    // bin × sampleRate / fftSize puts the sine on the centre of bin 64.
    const auto frequencyHz = bin * sampleRate / SpectrumAnalyzer::fftSize;

    // The analyser reads from the input buffer.
    SpectrumAnalyzer analyzer (buffers()[0]);
    using test_support::waitUntil;

    // Three frame lengths complete three spectra of every frame, each of the sine alone.
    constexpr int numBlocks = 3 * SpectrumAnalyzer::frameLength / blockSize;
    // Waiting for the buffer to empty every 16 blocks keeps at most 16 × 256 = 4096 unread
    // samples, under the 9599 capacity.
    constexpr int blocksPerDrain = 16;

    for (int b = 0; b < numBlocks; ++b)
    {
        auto block = sineBlock (frequencyHz, b * blockSize);
        processor->processBlock (block, midi);

        if ((b + 1) % blocksPerDrain == 0)
        {
            ASSERT_TRUE (waitUntil ([this] { return buffers()[0].getNumReady() == 0; }));
        }
    }

    // Waits until at least 15 spectra have been analysed before reading the average.
    ASSERT_TRUE (waitUntil ([&analyzer] { return analyzer.getNumSpectraAnalysed() >= 15; }));

    // Amplitude 0.5 at a bin centre: half of the full-scale 0.4.
    const auto& points = analyzer.updateDisplay();
    EXPECT_NEAR (analyzer.getAveragedSpectrum()[bin], 0.2f, 0.002f);
    // The displayed level maps decibels over an 80 dB span: 20 log10(0.2) ≈ −13.98 dB gives
    // (−13.98 + 80) / 80 ≈ 0.825.
    EXPECT_NEAR (points[bin].level, (20.0f * std::log10 (0.2f) + 80.0f) / 80.0f, 0.002f);
}
