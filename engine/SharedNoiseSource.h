#pragma once

#include <atomic>
#include <cstdint>

namespace tollomar
{

/** The one white-noise sequence that every noise node of every plug-in instance in the process
    draws from: juce::Random's generator, seeded once from the time on first use.

    Instances may run on different host threads, so the sequence is handed out in runs: a node
    reserves as many values as its block needs with one atomic step, then draws them from a local
    copy. No lock, no allocation, and no two nodes ever draw the same values.
*/
class SharedNoiseSource
{
public:
    /** A reserved run of the sequence, drawn locally. */
    class Run
    {
    public:
        explicit Run (uint64_t startSeed) noexcept : seed (startSeed) {}

        /** The next value, uniform in [0, 1): one 32-bit draw divided by 2^32, as juce::Random. */
        double nextDouble() noexcept;

        /** The next 32-bit draw, as juce::Random::nextInt(). */
        int nextInt() noexcept;

    private:
        uint64_t seed;
    };

    /** Reserves the next count values of the shared sequence. Lock-free; safe from any thread. */
    static Run reserve (uint64_t count) noexcept;

    /** Creates the shared sequence now if it does not exist yet, so that its one-time seeding
        happens while an engine is built rather than on an audio thread.
    */
    static void initialise() noexcept;

    /** Moves the shared sequence to seed (its low 48 bits): renders that must come out the same
        every time, such as output comparisons, start from a known point. Lock-free. */
    static void restart (uint64_t seed) noexcept;

    /** The seed that lies count steps of the generator after seed. */
    static uint64_t advance (uint64_t seed, uint64_t count) noexcept;

private:
    static std::atomic<uint64_t>& sharedSeed() noexcept;
};

} // namespace tollomar
