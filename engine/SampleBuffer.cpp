#include "engine/SampleBuffer.h"

#include <algorithm>

SampleBuffer::SampleBuffer() = default;

void SampleBuffer::prepare (double newSampleRate)
{
    sampleRate.store (newSampleRate);

    // The fifo needs at least one slot; a ring of one slot holds nothing, like an unprepared one.
    const auto ringSize = std::max (1, static_cast<int> (newSampleRate * lengthSeconds));

    const std::lock_guard<std::mutex> lock (mutex);
    fifo.setTotalSize (ringSize);
    samples.assign (static_cast<size_t> (ringSize), 0.0);
}

int SampleBuffer::append (const double* source, int numSamples) noexcept
{
    if (numSamples <= 0)
        return 0;

    jassert (source != nullptr);

    int start1 = 0, size1 = 0, start2 = 0, size2 = 0;
    fifo.prepareToWrite (numSamples, start1, size1, start2, size2);

    if (size1 > 0)
        std::copy (source, source + size1, samples.data() + start1);

    if (size2 > 0)
        std::copy (source + size1, source + size1 + size2, samples.data() + start2);

    // The write position moves only after the data is in place, so the reader never sees a slot
    // announced before it is written.
    fifo.finishedWrite (size1 + size2);
    return size1 + size2;
}

int SampleBuffer::read (double* destination, int maxSamples)
{
    auto* writeTo = destination;
    return read (maxSamples, [&writeTo] (const double* block, int numSamples)
    {
        writeTo = std::copy (block, block + numSamples, writeTo);
    });
}

int SampleBuffer::getNumReady() const
{
    const std::lock_guard<std::mutex> lock (mutex);
    return fifo.getNumReady();
}

int SampleBuffer::getCapacity() const
{
    const std::lock_guard<std::mutex> lock (mutex);
    return fifo.getTotalSize() - 1;
}
