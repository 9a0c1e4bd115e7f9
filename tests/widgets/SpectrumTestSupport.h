#pragma once

#include "engine/SampleBuffer.h"
#include "tests/support/WaitUntil.h"
#include "widgets/exl/SpectrumAnalyzer.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <initializer_list>
#include <vector>

namespace spectrum_test
{
using test_support::waitUntil;

/** Feeds every buffer (prepared) the same noise, so loud that every displayed bin stands far
    above 0 dB (about +60 dB), until each analyser has turned every one of its five frames into
    a spectrum three times. A filled spectrum then covers its view from top to bottom.
*/
inline ::testing::AssertionResult feedLoudNoise (std::initializer_list<SampleBuffer*> buffers,
                                                 std::initializer_list<exl::SpectrumAnalyzer*> analyzers)
{
    constexpr int blockSize = exl::SpectrumAnalyzer::frameLength;
    constexpr double amplitude = 1.0e5;
    juce::Random random (19);
    std::vector<double> block ((size_t) blockSize);

    for (int blockIndex = 0; blockIndex < 3; ++blockIndex)
    {
        for (auto& sample : block)
            sample = amplitude * (2.0 * random.nextDouble() - 1.0);

        for (auto* buffer : buffers)
            buffer->append (block.data(), blockSize);

        for (auto* buffer : buffers)
            if (! waitUntil ([buffer] { return buffer->getNumReady() == 0; }))
                return ::testing::AssertionFailure() << "an analyser never drained its buffer";
    }

    for (auto* analyzer : analyzers)
        if (! waitUntil ([analyzer] { return analyzer->getNumSpectraAnalysed() >= 3 * exl::SpectrumAnalyzer::numFrames; }))
            return ::testing::AssertionFailure() << "spectra did not arrive";

    return ::testing::AssertionSuccess();
}
} // namespace spectrum_test
