#pragma once

#include <atomic>
#include <cstdint>

namespace tollomar
{

/** A white-noise sequence that noise nodes draw from: juce::Random's generator.

    The plug-in uses one, processWide(): every noise node of every plug-in instance in the process
    draws from it, seeded once from the time on first use. Instances may run on different host
    threads, so the sequence is handed out in runs: a node reserves as many values as its block
    needs with one atomic step, then draws them from a local copy. No lock, no allocation, and no
    two nodes ever draw the same values.

    A render that must come out the same every time, such as an output comparison, gives the noise
    nodes of its own plug-in instance a sequence of their own with a known seed
    (NoiseNodeState::drawFrom): the process-wide sequence, and with it every other instance, is
    left alone.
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

    /** A sequence that starts at seed (its low 48 bits), as juce::Random (seed) would. */
    explicit SharedNoiseSource (uint64_t seed) noexcept;

    /** The sequence of the whole process, created on the first call and seeded from the time:
        call it first while an engine is built, so the seeding does not happen on an audio thread.
    */
    static SharedNoiseSource& processWide() noexcept;

    /** Reserves the next count values of the sequence. Lock-free; safe from any thread. */
    Run reserve (uint64_t count) noexcept;

    /** The seed that lies count steps of the generator after seed. */
    static uint64_t advance (uint64_t seed, uint64_t count) noexcept;

private:
    std::atomic<uint64_t> nextSeed;

    SharedNoiseSource (const SharedNoiseSource&) = delete;
    SharedNoiseSource& operator= (const SharedNoiseSource&) = delete;
};

} // namespace tollomar
