#pragma once

#include <juce_core/juce_core.h>
#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

class SampleBuffer;

namespace exl
{

/** Drains one SampleBuffer on the shared "fft" thread and keeps its recent magnitude spectra.

    The stream is cut into five frames that overlap by four fifths; each completed frame is
    windowed and transformed, and the last five spectra are kept in a ring. updateDisplay()
    (message thread) averages them and applies the per-bin peak hold that the display draws.

    Every analyser of the library shares one time-slice thread, created by the first analyser and
    stopped when the last one is destroyed.
*/
class SpectrumAnalyzer : public juce::TimeSliceClient
{
public:
    class SpectrumAnalyzerTimeSliceThread;

    /** Transform size in samples and the number of displayed bins (half of it). */
    static constexpr int fftOrder = 11;
    static constexpr int fftSize = 1 << fftOrder;
    static constexpr int numBins = fftSize / 2;

    /** Samples per frame (twice the transform's size; it sets the spacing of the frames). */
    static constexpr int frameLength = 2 * fftSize;
    static constexpr int numFrames = 5;
    static constexpr int numHistorySpectra = 5;

    /** Samples between the completions of two successive frames. */
    static constexpr int frameHop = frameLength / numFrames;

    /** Delay (ms) the slice asks for before it runs again. */
    static constexpr int sliceIntervalMs = 1;

    /** Displayed frequency range (Hz) and level range (dB below full scale). */
    static constexpr float minFrequencyHz = 20.0f;
    static constexpr float maxFrequencyHz = 20000.0f;
    static constexpr float levelRangeDb = 80.0f;

    /** Joins (or starts) the shared thread and starts draining source, which must outlive this. */
    explicit SpectrumAnalyzer (SampleBuffer& source);

    /** Leaves the shared thread, waiting for a slice of this analyser that is running; the last
        analyser to go stops the thread.
    */
    ~SpectrumAnalyzer() override;

    /** Takes what the source holds (at most one frame) and analyses each frame it completes;
        always asks to run again after sliceIntervalMs. Runs on the shared thread.
    */
    int useTimeSlice() override;

    /** One displayed bin: its frequency position (0..1 on the 20 Hz..20 kHz axis) and its held
        level (0 is -80 dB, 1 is 0 dB; louder bins go above 1).
    */
    struct BinPoint
    {
        float position = 0.0f;
        float level = 0.0f;
    };

    /** Averages the last five spectra, advances the peak hold by one step and returns one point
        per bin in bin order. Message thread; each call is one display step of the peak fall.
    */
    const std::vector<BinPoint>& updateDisplay();

    /** Returns a copy of the averaged magnitudes (numBins values) of the last updateDisplay(). */
    std::vector<float> getAveragedSpectrum() const;

    /** Returns how many spectra have been analysed since construction. */
    int getNumSpectraAnalysed() const noexcept { return numSpectraAnalysed.load(); }

    /** Returns the shared analysis thread this analyser runs on. */
    std::shared_ptr<SpectrumAnalyzerTimeSliceThread> getThread() const noexcept { return thread; }

    /** Maps a frequency (Hz) to its position 0..1 on the display's axis: the inverse of the
        square-root frequency law over 20 Hz..20 kHz. Frequencies up to 21 Hz (where the law's
        logarithm is not positive) give 0, those from 20 kHz on give 1.
    */
    static float frequencyToPosition (float frequencyHz) noexcept;

    /** Maps a magnitude (1 is full scale) to a display level: 0 at or below -80 dB, 1 at 0 dB. */
    static float magnitudeToLevel (float magnitude) noexcept;

private:
    struct FrameBuffer
    {
        size_t position = 0;
        std::vector<float> filling;
        std::vector<float> completed;
    };

    struct PeakState
    {
        float peak = 0.0f;
        float current = 0.0f;
        float fall = initialPeakFall;
    };

    static constexpr float initialPeakFall = 0.01f;

    void analyse (std::vector<float>& frame);

    SampleBuffer& source;
    std::vector<float> chunk;
    std::array<FrameBuffer, numFrames> frames;
    // The real frame as a complex sequence of half its length (even samples real, odd ones
    // imaginary), transformed at half the size and split into the real frame's spectrum.
    juce::dsp::FFT halfFft { fftOrder - 1 };
    std::vector<juce::dsp::Complex<float>> packed, packedSpectrum, splitTwiddles;
    juce::dsp::WindowingFunction<float> window { static_cast<size_t> (fftSize),
                                                 juce::dsp::WindowingFunction<float>::hann };

    // Message thread only, like sampleRate.
    std::vector<float> binPositions;
    double binPositionsSampleRate = -1.0;

    mutable std::mutex spectrumLock;
    double sampleRate = 0.0;
    std::vector<BinPoint> points;
    std::vector<PeakState> peaks;
    juce::AudioBuffer<float> averaged { 1, numBins };
    juce::AudioBuffer<float> history { numHistorySpectra, numBins };
    int historyIndex = 1;
    bool historyWritten = false;
    std::atomic<int> numSpectraAnalysed { 0 };

    std::shared_ptr<SpectrumAnalyzerTimeSliceThread> thread;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SpectrumAnalyzer)
};

/** The "fft" time-slice thread shared by every analyser of the library. */
class SpectrumAnalyzer::SpectrumAnalyzerTimeSliceThread : public juce::TimeSliceThread
{
public:
    SpectrumAnalyzerTimeSliceThread();
    ~SpectrumAnalyzerTimeSliceThread() override;

    /** How long (ms) destruction waits for the thread to stop. */
    static constexpr int stopTimeoutMs = 100;
};

} // namespace exl
