/*
 * Tests a ring of doubles whose size follows from the sample rate given to prepare. append copies
 * as many samples as fit and reports that count. read either drains into an array or hands the
 * ready samples to a callback in contiguous pieces. Before prepare, and at rates too low for one
 * slot, the ring holds nothing and both calls return zero. The tests cover the capacity rule
 * across rates, partial and refused appends, wrap-around at the storage end and re-preparing. Two
 * threaded cases check that append finishes while a callback read is in progress, and that a
 * concurrent reader receives exactly the stored sequence.
 */
#include "engine/SampleBuffer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <numeric>
#include <thread>
#include <vector>

namespace
{
// Returns numSamples consecutive values starting at first, so ramp (3, 5.0) is 5, 6, 7; because
// every value is distinct, any reordering or duplication shows up in a comparison.
std::vector<double> ramp (int numSamples, double first = 0.0)
{
    std::vector<double> values (static_cast<size_t> (numSamples));
    std::iota (values.begin(), values.end(), first);
    return values;
}

// Makes one read sized to getNumReady, then trims the vector to the count read returned, so a
// short read gives a shorter result rather than trailing zeros.
std::vector<double> readAll (SampleBuffer& buffer)
{
    std::vector<double> out (static_cast<size_t> (buffer.getNumReady()));
    const auto numRead = buffer.read (out.data(), static_cast<int> (out.size()));
    out.resize (static_cast<size_t> (numRead));
    return out;
}

// Upper bound for the writer in the lock test; a writer that is not blocked finishes far sooner.
constexpr auto generousWait = std::chrono::seconds (10);
} // namespace

// Without prepare there is no storage: rate and capacity read as zero, and neither append nor read
// moves any samples.
TEST (SampleBuffer, UnpreparedBufferStoresAndYieldsNothing)
{
    SampleBuffer buffer;
    const auto block = ramp (64);

    EXPECT_EQ (buffer.getSampleRate(), 0.0);
    EXPECT_EQ (buffer.getCapacity(), 0);
    EXPECT_EQ (buffer.append (block.data(), 64), 0);
    EXPECT_EQ (buffer.getNumReady(), 0);

    double out[64] {};
    EXPECT_EQ (buffer.read (out, 64), 0);
}

struct CapacityCase
{
    double sampleRate;
    int capacity;
};

class SampleBufferCapacity : public ::testing::TestWithParam<CapacityCase> {};

TEST_P (SampleBufferCapacity, HoldsOneSlotLessThanFifthOfASecond)
{
    const auto [sampleRate, capacity] = GetParam();
    SampleBuffer buffer;
    buffer.prepare (sampleRate);

    EXPECT_EQ (buffer.getSampleRate(), sampleRate);
    // Capacity is the truncated fifth of a second minus one slot: 44100 * 0.2 = 8820 slots, which
    // hold 8819 samples.
    EXPECT_EQ (buffer.getCapacity(), capacity);

    // A block longer than the ring keeps its first samples and drops the rest.
    const auto block = ramp (capacity + 1000);
    EXPECT_EQ (buffer.append (block.data(), static_cast<int> (block.size())), capacity);
    EXPECT_EQ (readAll (buffer), ramp (capacity));
}

// 22050.9 * 0.2 = 4410.18 truncates to 4410 slots, so 4409 samples; 4.0 * 0.2 = 0.8 truncates to
// no slot at all, and the capacity stays 0 rather than going negative.
INSTANTIATE_TEST_SUITE_P (Rates, SampleBufferCapacity,
                          ::testing::Values (CapacityCase { 44100.0, 8819 },
                                             CapacityCase { 48000.0, 9599 },
                                             CapacityCase { 96000.0, 19199 },
                                             CapacityCase { 22050.9, 4409 },  // truncated, not rounded
                                             CapacityCase { 4.0, 0 }));      // less than one slot

// A rate of zero must behave like the unprepared buffer: zero capacity, and appends store nothing.
TEST (SampleBuffer, ZeroRateGivesAnEmptyRingInsteadOfAnInvalidOne)
{
    SampleBuffer buffer;
    buffer.prepare (0.0);
    const auto block = ramp (16);

    EXPECT_EQ (buffer.getCapacity(), 0);
    EXPECT_EQ (buffer.append (block.data(), 16), 0);
    EXPECT_EQ (buffer.getNumReady(), 0);
}

TEST (SampleBuffer, BlockArrivingWithLittleRoomKeepsOnlyWhatFits)
{
    SampleBuffer buffer;
    buffer.prepare (44100.0);

    // Leaves exactly 100 free samples of the 8819 the ring holds at 44100 Hz.
    const auto first = ramp (8819 - 100);
    ASSERT_EQ (buffer.append (first.data(), static_cast<int> (first.size())), 8719);

    const auto second = ramp (500, 100000.0);
    // Only the first 100 of the 500 samples fit, so append reports 100, neither 500 nor 0.
    EXPECT_EQ (buffer.append (second.data(), 500), 100);

    // Nothing already in the ring was overwritten.
    auto expected = first;
    expected.insert (expected.end(), second.begin(), second.begin() + 100);
    EXPECT_EQ (readAll (buffer), expected);

    // A full ring drops whole blocks.
    buffer.append (first.data(), static_cast<int> (first.size()));
    buffer.append (second.data(), 100);
    // The read above emptied the ring, so 8719 plus 100 brings it back to its full 8819 and a
    // single further sample finds no room.
    EXPECT_EQ (buffer.append (second.data(), 1), 0);
}

TEST (SampleBuffer, WritesAndReadsWrapAroundTheEndOfTheStorage)
{
    SampleBuffer buffer;
    buffer.prepare (500.0); // 100 slots, 99 samples

    const auto lead = ramp (90);
    buffer.append (lead.data(), 90);
    // Reading everything moves the read position up to the write position at slot 90, so the ring
    // is empty but both positions sit near the storage end.
    ASSERT_EQ (readAll (buffer).size(), 90u);

    // The write position is now 10 slots from the end: the tail of this block goes to the start.
    const auto block = ramp (60, 1000.0);
    // Slots 90 to 99 take the first 10 samples and slots 0 to 49 the other 50; all 60 fit because
    // the ring was empty.
    EXPECT_EQ (buffer.append (block.data(), 60), 60);
    EXPECT_EQ (buffer.getNumReady(), 60);

    // Reading in pieces that straddle the end keeps the order.
    std::vector<double> first (7), rest (53);
    EXPECT_EQ (buffer.read (first.data(), 7), 7);
    // The read asks for 100 but gets only the 53 ready; the 7 before it took slots 90 to 96, so
    // this one runs from 97 across the end to 49.
    EXPECT_EQ (buffer.read (rest.data(), 100), 53);
    first.insert (first.end(), rest.begin(), rest.end());
    EXPECT_EQ (first, block);

    int numBlocks = 0;
    // The read position is now 50: this block fills slots 50 to 99 and then 0 to 9, so the
    // callback read receives a piece of 50 and then a piece of 10.
    buffer.append (block.data(), 60);
    buffer.read (60, [&numBlocks] (const double*, int) { ++numBlocks; });
    EXPECT_EQ (numBlocks, 2) << "the wrapped samples come as a second block";
}

TEST (SampleBuffer, PreparingAgainEmptiesAndResizes)
{
    SampleBuffer buffer;
    buffer.prepare (44100.0);
    const auto block = ramp (1000);
    buffer.append (block.data(), 1000);

    // Preparing at a new rate discards the 1000 waiting samples and resizes to the new rate's
    // capacity.
    buffer.prepare (96000.0);
    EXPECT_EQ (buffer.getNumReady(), 0);
    EXPECT_EQ (buffer.getCapacity(), 19199);
    EXPECT_EQ (buffer.getSampleRate(), 96000.0);

    const auto longBlock = ramp (15000);
    // 15000 samples exceed the old 8819 capacity, so storing all of them shows that the storage
    // really grew.
    EXPECT_EQ (buffer.append (longBlock.data(), 15000), 15000);
    EXPECT_EQ (readAll (buffer), longBlock);
}

TEST (SampleBuffer, WriterNeverWaitsForAReaderHoldingTheBuffer)
{
    SampleBuffer buffer;
    buffer.prepare (48000.0);
    const auto block = ramp (256);
    buffer.append (block.data(), 256);

    // readerInside signals that the callback is running inside read; releaseReader keeps it there
    // until the writer has had its chance.
    std::promise<void> readerInside, releaseReader;
    auto reader = std::async (std::launch::async, [&]
    {
        return buffer.read (10, [&] (const double*, int)
        {
            readerInside.set_value();
            releaseReader.get_future().wait();
        });
    });
    // The writer starts only once the read callback is known to be in progress.
    readerInside.get_future().wait();

    // The reader now holds the buffer's lock; the writer must still get through.
    auto writer = std::async (std::launch::async, [&] { return buffer.append (block.data(), 256); });
    // A bounded wait makes a blocked append fail the test instead of hanging it; the reader is
    // released afterwards either way.
    const auto writerFinished = writer.wait_for (generousWait) == std::future_status::ready;

    releaseReader.set_value();
    EXPECT_TRUE (writerFinished) << "append waited for the reader";
    EXPECT_EQ (writer.get(), 256);
    EXPECT_EQ (reader.get(), 10);
    // 256 stored, 10 read, then 256 more appended: 256 - 10 + 256 = 502, so the concurrent append
    // was stored in full.
    EXPECT_EQ (buffer.getNumReady(), 502);
}

TEST (SampleBuffer, ConcurrentReaderSeesExactlyWhatTheWriterStored)
{
    SampleBuffer buffer;
    // At 8000 Hz the ring holds 1599 samples, about 16 blocks of 97.
    buffer.prepare (8000.0); // a small ring, so the writer often finds it full

    constexpr int numBlocks = 4000;
    constexpr int blockLength = 97;

    // Only the writer thread writes this, and it is compared only after join.
    std::vector<double> stored;
    std::atomic<bool> writerDone { false };

    std::thread writer ([&]
    {
        double next = 0.0;
        for (int b = 0; b < numBlocks; ++b)
        {
            const auto block = ramp (blockLength, next);
            next += blockLength;
            const auto numStored = buffer.append (block.data(), blockLength);
            // Only the part that append accepted is recorded, so refused samples must be absent
            // from what the reader receives.
            stored.insert (stored.end(), block.begin(), block.begin() + numStored);
            std::this_thread::yield();
        }
        writerDone = true;
    });

    std::vector<double> received;
    std::vector<double> scratch (300);

    for (;;)
    {
        // The flag is loaded before the read. If it was already set, every append had finished, so
        // a read that then returns 0 proves the ring is drained; loading it after the read could
        // end the loop with samples still waiting.
        const auto done = writerDone.load();
        const auto numRead = buffer.read (scratch.data(), static_cast<int> (scratch.size()));
        received.insert (received.end(), scratch.begin(), scratch.begin() + numRead);

        if (done && numRead == 0)
            break;
    }

    writer.join();
    // Equality checks order, and that nothing is lost beyond what append refused and nothing is
    // duplicated.
    EXPECT_EQ (received, stored);
}
