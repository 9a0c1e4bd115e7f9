/*
 * Checks that TwoTimesOversampler gives bit-identical results to JUCE's Oversampling configured
 * for one half-band polyphase IIR stage. Both process copies of the same random block. Their
 * upsampled blocks must match exactly, then both go through the same tanh, and their downsampled
 * results must match exactly. Thirty blocks run in turn, so filter memory carries across blocks,
 * including through silent blocks and a reset of both at block 20.
 */
#include "engine/TwoTimesOversampler.h"

#include <gtest/gtest.h>

namespace
{
struct OversamplerCase
{
    int numChannels;
    int blockSize;
};

class TwoTimesOversamplerMatchesJuce : public ::testing::TestWithParam<OversamplerCase>
{
};

TEST_P (TwoTimesOversamplerMatchesJuce, UpAndDownSampleForSample)
{
    const auto [numChannels, blockSize] = GetParam();
    // The stage count of 1 gives a factor of 2^1 = 2. The last two flags select maximum quality
    // and no integer latency.
    juce::dsp::Oversampling<double> reference ((size_t) numChannels, 1, juce::dsp::Oversampling<double>::filterHalfBandPolyphaseIIR, true, false);
    reference.initProcessing ((size_t) blockSize);
    tollomar::TwoTimesOversampler oversampler;
    oversampler.prepare ((size_t) numChannels, (size_t) blockSize);

    // A fixed seed gives the same noise on every run, so a failure can be reproduced.
    juce::Random random (5);
    juce::AudioBuffer<double> expected (numChannels, blockSize), actual (numChannels, blockSize);

    for (int block = 0; block < 30; ++block)
    {
        // Silence now and then lets the filter memory decay into the snap-to-zero range.
        const auto level = block % 7 == 6 ? 0.0 : 1.0;

        for (int channel = 0; channel < numChannels; ++channel)
            for (int i = 0; i < blockSize; ++i)
                expected.setSample (channel, i, level * (random.nextDouble() * 2.0 - 1.0));

        actual.makeCopyOf (expected);

        // Block 20 is also a silent block, and resetting both oversamplers there checks that their
        // reset clears the same state.
        if (block == 20)
        {
            reference.reset();
            oversampler.reset();
        }

        juce::dsp::AudioBlock<double> expectedBlock (expected), actualBlock (actual);
        auto expectedUp = reference.processSamplesUp (expectedBlock);
        auto actualUp = oversampler.processSamplesUp (actualBlock);

        // At twice the rate, both upsampled blocks must hold 2 * blockSize samples.
        ASSERT_EQ (actualUp.getNumSamples(), expectedUp.getNumSamples());

        for (int channel = 0; channel < numChannels; ++channel)
            for (size_t i = 0; i < expectedUp.getNumSamples(); ++i)
            {
                // Exact equality, not a tolerance, so any difference in rounding order fails.
                ASSERT_EQ (actualUp.getSample (channel, (int) i), expectedUp.getSample (channel, (int) i));
                // A nonlinearity between the two, as the engine's chains are.
                expectedUp.setSample (channel, (int) i, std::tanh (3.0 * expectedUp.getSample (channel, (int) i)));
                actualUp.setSample (channel, (int) i, std::tanh (3.0 * actualUp.getSample (channel, (int) i)));
            }

        reference.processSamplesDown (expectedBlock);
        oversampler.processSamplesDown (actualBlock);

        for (int channel = 0; channel < numChannels; ++channel)
            for (int i = 0; i < blockSize; ++i)
                ASSERT_EQ (actual.getSample (channel, i), expected.getSample (channel, i)) << "block " << block << ", channel " << channel;
    }
}

// Three channels with 17 samples, and two channels with 1 sample, cover odd and single-sample
// block sizes.
INSTANTIATE_TEST_SUITE_P (ChannelsAndBlocks,
                          TwoTimesOversamplerMatchesJuce,
                          ::testing::Values (OversamplerCase { 2, 512 }, OversamplerCase { 1, 64 }, OversamplerCase { 3, 17 }, OversamplerCase { 2, 1 }));
} // namespace
