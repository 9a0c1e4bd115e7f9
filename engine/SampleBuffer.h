#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <mutex>
#include <vector>

/** Hands one channel of audio from the audio thread to an analysis thread.

    A single-producer, single-consumer ring of doubles that holds 0.2 s at the prepared sample
    rate. The audio thread appends without locking and never waits; samples that do not fit are
    dropped rather than overwriting what the reader has not taken yet. The reader and
    preparation are serialised by a mutex, so a preparation that resizes the ring can never
    race a read.

    Before the first prepare() the ring has no storage: nothing is stored and nothing can be
    read.
*/
class SampleBuffer
{
public:
    /** Creates an unprepared buffer: sample rate 0, no storage. */
    SampleBuffer();

    /** Sizes the ring to hold 0.2 s at sampleRate (Hz) and empties it; samples not yet read
        are lost. Not to be called while append() runs. Allocates.
    */
    void prepare (double sampleRate);

    /** Appends numSamples samples from source, dropping the later ones that do not fit; returns
        how many were stored. Audio thread: takes no lock, allocates nothing, never waits.
    */
    int append (const double* source, int numSamples) noexcept;

    /** Copies up to maxSamples of the oldest samples into destination and removes them from the
        ring; returns how many were copied. Reader thread only (one reader at a time).
    */
    int read (double* destination, int maxSamples);

    /** Hands up to maxSamples of the oldest samples to consumer as at most two contiguous blocks,
        consumer (const double* block, int numSamples), then removes them from the ring; returns
        how many were handed over. The buffer's lock is held while consumer runs, which blocks
        prepare() but never append(). Reader thread only.
    */
    template <typename Consumer>
    int read (int maxSamples, Consumer&& consumer)
    {
        const std::lock_guard<std::mutex> lock (mutex);

        int start1 = 0, size1 = 0, start2 = 0, size2 = 0;
        fifo.prepareToRead (maxSamples, start1, size1, start2, size2);

        if (size1 > 0)
            consumer (samples.data() + start1, size1);

        if (size2 > 0)
            consumer (samples.data() + start2, size2);

        fifo.finishedRead (size1 + size2);
        return size1 + size2;
    }

    /** Returns the number of samples waiting to be read. Not for the audio thread. */
    int getNumReady() const;

    /** Returns the most samples the ring can hold: one less than its storage, so that a full ring
        and an empty one are told apart. 0 before the first prepare().
    */
    int getCapacity() const;

    /** Returns the rate (Hz) the buffer was last prepared with; 0 before the first prepare(). */
    double getSampleRate() const noexcept { return sampleRate.load(); }

    /** Length of audio the ring holds, in seconds. */
    static constexpr double lengthSeconds = 0.2;

private:
    std::atomic<double> sampleRate { 0.0 };
    mutable std::mutex mutex;
    juce::AbstractFifo fifo { 1 };
    std::vector<double> samples;

    JUCE_DECLARE_NON_COPYABLE (SampleBuffer)
    JUCE_DECLARE_NON_MOVEABLE (SampleBuffer)
};
