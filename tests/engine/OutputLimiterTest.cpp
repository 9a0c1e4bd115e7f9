/*
 * Checks that tollomar::OutputLimiter gives exactly the same samples as juce::dsp::Limiter<double>
 * for four sets of sample rate, block size and input level. Each pair of limiters is prepared
 * twice and fed 40 blocks of swelling stereo noise each time.
 */
#include "engine/OutputLimiter.h"

#include <gtest/gtest.h>

namespace
{
struct LimiterCase
{
    double sampleRate;
    int blockSize;
    double level;
};

class OutputLimiterMatchesJuce : public ::testing::TestWithParam<LimiterCase>
{
};

TEST_P (OutputLimiterMatchesJuce, SampleForSample)
{
    const auto& settings = GetParam();
    // Always two channels, to match the two-channel buffers below.
    const juce::dsp::ProcessSpec spec { settings.sampleRate, (juce::uint32) settings.blockSize, 2 };

    juce::dsp::Limiter<double> reference;
    tollomar::OutputLimiter limiter;

    // Prepared twice and with the threshold set after preparing, as the engine does: the make-up
    // gain glides on the first preparation only.
    for (int preparation = 0; preparation < 2; ++preparation)
    {
        reference.prepare (spec);
        reference.setThreshold (0.0);
        limiter.prepare (spec);
        limiter.setThreshold (0.0);

        // Both limiters hear the same noise. The seed changes with the preparation, so the second
        // pass does not repeat the first.
        juce::Random random (17 + preparation);
        juce::AudioBuffer<double> expected (2, settings.blockSize), actual (2, settings.blockSize);

        for (int block = 0; block < 40; ++block)
        {
            // Loudness swells and falls so both stages attack and release.
            const auto gain = settings.level * (0.2 + 1.8 * std::abs (std::sin (block * 0.3)));

            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < settings.blockSize; ++i)
                    expected.setSample (channel, i, gain * (random.nextDouble() * 2.0 - 1.0));

            // The copy gives both limiters identical input, because each one overwrites its buffer
            // in place.
            actual.makeCopyOf (expected);
            juce::dsp::AudioBlock<double> expectedBlock (expected);
            reference.process (juce::dsp::ProcessContextReplacing<double> (expectedBlock));
            limiter.process (juce::dsp::AudioBlock<double> (actual));

            // Exact equality with no tolerance: ASSERT stops the test at the first differing
            // sample and reports its block and index.
            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < settings.blockSize; ++i)
                    ASSERT_EQ (actual.getSample (channel, i), expected.getSample (channel, i)) << "block " << block << ", sample " << i;
        }
    }
}

// Gain runs from 0.2 to 2.0 times the level, so 0.05 peaks at 0.1, below the 0 dB threshold, and
// 3.0 reaches 6.0. A block size of 1 processes sample by sample, and 333 is not a power of two.
INSTANTIATE_TEST_SUITE_P (RatesBlocksAndLevels,
                          OutputLimiterMatchesJuce,
                          ::testing::Values (LimiterCase { 48000.0, 512, 1.5 },
                                             LimiterCase { 44100.0, 64, 0.5 },
                                             LimiterCase { 96000.0, 1, 3.0 },
                                             LimiterCase { 22050.0, 333, 0.05 }));
} // namespace
