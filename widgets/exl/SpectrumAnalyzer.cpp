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
      packed (static_cast<size_t> (fftSize / 2)),
      packedSpectrum (static_cast<size_t> (fftSize / 2)),
      splitTwiddles (static_cast<size_t> (fftSize / 2)),
      binPositions (static_cast<size_t> (numBins), 0.0f),
      points (static_cast<size_t> (numBins)),
      peaks (static_cast<size_t> (numBins))
{
    for (size_t k = 0; k < splitTwiddles.size(); ++k)
    {
        const auto angle = -juce::MathConstants<double>::twoPi * static_cast<double> (k) / static_cast<double> (fftSize);
        splitTwiddles[k] = { static_cast<float> (std::cos (angle)), static_cast<float> (std::sin (angle)) };
    }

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
    // Only the oldest fftSize samples are analysed; their magnitudes are written over them.
    window.multiplyWithWindowingTable (frame.data(), static_cast<size_t> (fftSize));
    // A real frame's spectrum from a complex transform of half its size: with z[n] = x[2n] +
    // i x[2n+1] and Z its transform, the even samples' spectrum is (Z[k] + conj Z[M-k]) / 2,
    // the odd ones' (Z[k] - conj Z[M-k]) / 2i, and X[k] = even + W^k odd, W = e^(-2 pi i / N).
    // Only the displayed bins 0..M-1 are needed.
    constexpr auto half = static_cast<size_t> (fftSize / 2);

    for (size_t n = 0; n < half; ++n)
        packed[n] = { frame[2 * n], frame[2 * n + 1] };

    halfFft.perform (packed.data(), packedSpectrum.data(), false);

    auto* magnitudes = frame.data();

    for (size_t k = 0; k < half; ++k)
    {
        const auto z = packedSpectrum[k];
        const auto mirrored = std::conj (packedSpectrum[(half - k) % half]);
        const auto even = 0.5f * (z + mirrored);
        const auto odd = juce::dsp::Complex<float> (0.0f, -0.5f) * (z - mirrored);
        // A plain root: the magnitudes stay far from where squaring overflows, so std::abs's
        // scaling would only cost time.
        magnitudes[k] = std::sqrt (std::norm (even + splitTwiddles[k] * odd));
    }

    {
        const std::lock_guard<std::mutex> lock (spectrumLock);
        history.copyFrom (historyIndex, 0, magnitudes, numBins, magnitudeScale);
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
