#include "widgets/exl/SpectrumAnalyzer.h"

#include "engine/SampleBuffer.h"

#include <algorithm>
#include <cmath>

namespace exl
{
namespace
{
using SharedThread = SpectrumAnalyzer::SpectrumAnalyzerTimeSliceThread;

// One thread for every analyser of the library: the first analyser starts it, and the weak
// pointer lets the last one stop it instead of keeping it alive until the library unloads.
std::shared_ptr<SharedThread> acquireSharedThread()
{
    static juce::SpinLock lock;
    static std::weak_ptr<SharedThread> sharedThread;

    const juce::SpinLock::ScopedLockType scopedLock (lock);

    auto thread = sharedThread.lock();

    if (thread == nullptr)
    {
        thread = std::make_shared<SharedThread>();
        thread->startThread();
        sharedThread = thread;
    }

    return thread;
}

// ln (20000 Hz - 20 Hz) in single precision: the span of the square-root frequency law.
constexpr float logFrequencySpan = 9.902486801147461f;

// A full-scale sine at a bin centre has magnitude fftSize / 2 after the normalised Hann window;
// this gain takes it to 0.2 per stored spectrum, which the display's gain of 2 turns into 0.4.
constexpr float magnitudeScale = 1.0f / static_cast<float> (SpectrumAnalyzer::numHistorySpectra
                                                            * SpectrumAnalyzer::numBins);
constexpr float displayGain = 2.0f;
} // namespace

//==============================================================================
SpectrumAnalyzer::SpectrumAnalyzerTimeSliceThread::SpectrumAnalyzerTimeSliceThread()
    : juce::TimeSliceThread ("fft")
{
}

SpectrumAnalyzer::SpectrumAnalyzerTimeSliceThread::~SpectrumAnalyzerTimeSliceThread()
{
    stopThread (stopTimeoutMs);
}

//==============================================================================
SpectrumAnalyzer::SpectrumAnalyzer (SampleBuffer& sourceToAnalyse)
    : source (sourceToAnalyse),
      chunk (static_cast<size_t> (frameLength), 0.0f),
      binPositions (static_cast<size_t> (numBins), 0.0f),
      points (static_cast<size_t> (numBins)),
      peaks (static_cast<size_t> (numBins))
{
    averaged.clear();
    history.clear();

    // Staggered starts make the frames complete one hop apart, so a new spectrum arrives every
    // frameHop samples instead of every frameLength.
    for (size_t k = 0; k < frames.size(); ++k)
    {
        frames[k].position = k * static_cast<size_t> (frameHop);
        frames[k].filling.assign (static_cast<size_t> (frameLength), 0.0f);
        frames[k].completed.assign (static_cast<size_t> (frameLength), 0.0f);
    }

    thread = acquireSharedThread();
    thread->addTimeSliceClient (this);
}

SpectrumAnalyzer::~SpectrumAnalyzer()
{
    thread->removeTimeSliceClient (this);
    thread.reset();
}

int SpectrumAnalyzer::useTimeSlice()
{
    // The fill level is taken under the buffer's lock, so a preparation that resizes the ring
    // cannot change it between the count and the copy. The samples go straight from the ring
    // into single precision.
    auto* writeTo = chunk.data();
    const auto numRead = source.read (frameLength, [&writeTo] (const double* block, int numInBlock)
    {
        writeTo = std::transform (block, block + numInBlock, writeTo, [] (double sample) { return static_cast<float> (sample); });
    });

    if (numRead <= 0)
        return sliceIntervalMs;

    const auto numSamples = static_cast<size_t> (numRead);

    for (auto& frame : frames)
    {
        const auto room = static_cast<size_t> (frameLength) - frame.position;
        const auto numToFill = std::min (numSamples, room);

        std::copy_n (chunk.begin(), numToFill, frame.filling.begin() + static_cast<std::ptrdiff_t> (frame.position));
        std::copy (chunk.begin() + static_cast<std::ptrdiff_t> (numToFill),
                   chunk.begin() + static_cast<std::ptrdiff_t> (numSamples),
                   frame.completed.begin());

        frame.position += numSamples;

        if (frame.position >= static_cast<size_t> (frameLength))
        {
            frame.position -= static_cast<size_t> (frameLength);
            std::swap (frame.filling, frame.completed);
            analyse (frame.completed);
        }
    }

    return sliceIntervalMs;
}

void SpectrumAnalyzer::analyse (std::vector<float>& frame)
{
    // Only the oldest fftSize samples are analysed; the rest of the frame is the transform's
    // workspace.
    window.multiplyWithWindowingTable (frame.data(), static_cast<size_t> (fftSize));
    // Only the positive half is displayed: the magnitudes of the mirrored half would be thrown
    // away.
    fft.performFrequencyOnlyForwardTransform (frame.data(), true);

    {
        const std::lock_guard<std::mutex> lock (spectrumLock);
        history.copyFrom (historyIndex, 0, frame.data(), numBins, magnitudeScale);
        historyIndex = (historyIndex + 1) % numHistorySpectra;
        historyWritten = true;
    }

    ++numSpectraAnalysed;
}

const std::vector<SpectrumAnalyzer::BinPoint>& SpectrumAnalyzer::updateDisplay()
{
    sampleRate = source.getSampleRate();

    // Where each bin sits depends only on the rate: one logarithm per bin when it changes, not
    // one per bin and paint.
    if (sampleRate != binPositionsSampleRate)
    {
        for (int bin = 0; bin < numBins; ++bin)
            binPositions[static_cast<size_t> (bin)] = frequencyToPosition (static_cast<float> (bin * sampleRate / fftSize));

        binPositionsSampleRate = sampleRate;
    }

    const std::lock_guard<std::mutex> lock (spectrumLock);

    averaged.clear();

    if (historyWritten)
    {
        for (int slot = 0; slot < numHistorySpectra; ++slot)
            averaged.addFrom (0, 0, history, slot, 0, numBins, displayGain);

        averaged.applyGain (1.0f / static_cast<float> (numHistorySpectra));
    }

    const auto* magnitudes = averaged.getReadPointer (0);

    for (int bin = 0; bin < numBins; ++bin)
    {
        const auto level = magnitudeToLevel (magnitudes[bin]);
        auto& peak = peaks[static_cast<size_t> (bin)];

        peak.current = level;

        if (level > peak.peak)
        {
            peak.peak = level;
            peak.fall = initialPeakFall;
        }

        if (peak.peak > peak.current)
        {
            peak.fall *= 2.0f;
            peak.peak = std::max (peak.peak - peak.fall, peak.current);
        }

        points[static_cast<size_t> (bin)] = { binPositions[static_cast<size_t> (bin)], peak.peak };
    }

    return points;
}

std::vector<float> SpectrumAnalyzer::getAveragedSpectrum() const
{
    const std::lock_guard<std::mutex> lock (spectrumLock);
    const auto* magnitudes = averaged.getReadPointer (0);
    return { magnitudes, magnitudes + numBins };
}

float SpectrumAnalyzer::frequencyToPosition (float frequencyHz) noexcept
{
    const auto clamped = juce::jlimit (minFrequencyHz, maxFrequencyHz, frequencyHz);
    const auto aboveMinimum = clamped - minFrequencyHz;

    // The law maps position 0 to 20 Hz and any position above 0 to at least 21 Hz; in between its
    // logarithm is negative and its square would put the bin far outside the axis.
    if (aboveMinimum <= 1.0f)
        return 0.0f;

    const auto root = std::log (aboveMinimum) / logFrequencySpan;
    return root * root;
}

float SpectrumAnalyzer::magnitudeToLevel (float magnitude) noexcept
{
    if (! (magnitude > 0.0f))
        return 0.0f;

    const auto decibels = 20.0f * std::log10 (magnitude);
    return decibels > -levelRangeDb ? (decibels + levelRangeDb) / levelRangeDb : 0.0f;
}

} // namespace exl
