/*
 * Reproduces juce::Random's 48-bit linear congruential generator so that runs of its sequence can
 * be handed out without a lock. reserve() moves the shared seed past count values in one
 * compare-and-swap, using the jump-ahead in advance(). The caller then steps a local Run from the
 * old seed. processWide() builds one instance on its first call, seeded from a randomly seeded
 * juce::Random.
 */
#include "engine/SharedNoiseSource.h"

#include <juce_core/juce_core.h>

#include <limits>

namespace tollomar
{

namespace
{
// juce::Random's 48-bit linear congruential generator.
constexpr uint64_t multiplier = 0x5deece66dULL;
constexpr uint64_t increment = 11;
constexpr uint64_t seedMask = 0xffffffffffffULL;
constexpr int outputShift = 16;
// 2^32 as a double, so that the largest 32-bit draw divides to just below 1.
constexpr double twoToThe32 = static_cast<double> (std::numeric_limits<uint32_t>::max()) + 1.0;

uint64_t step (uint64_t seed) noexcept
{
    return (seed * multiplier + increment) & seedMask;
}
} // namespace

int SharedNoiseSource::Run::nextInt() noexcept
{
    seed = step (seed);
    // The seed never exceeds 48 bits, so shifting right by 16 leaves its top 32 bits, which the
    // int cast keeps.
    return static_cast<int> (static_cast<int64_t> (seed) >> outputShift);
}

double SharedNoiseSource::Run::nextDouble() noexcept
{
    // Viewing the draw as unsigned maps negative ints to the upper half: -1 becomes 4294967295,
    // giving about 0.99999999977.
    return static_cast<uint32_t> (nextInt()) / twoToThe32;
}

uint64_t SharedNoiseSource::advance (uint64_t seed, uint64_t count) noexcept
{
    // Jump-ahead for an LCG: compose the affine step with itself by repeated squaring. Working
    // modulo 2^64 and masking at the end is exact because 2^48 divides 2^64.
    uint64_t totalMultiplier = 1, totalIncrement = 0;
    uint64_t stepMultiplier = multiplier, stepIncrement = increment;

    while (count > 0)
    {
        if ((count & 1u) != 0)
        {
            // A set bit of count applies the current power-of-two step after the total so far. For
            // count = 3 both bits are set: first one step, then a two-step.
            totalMultiplier *= stepMultiplier;
            totalIncrement = totalIncrement * stepMultiplier + stepIncrement;
        }

        // Applying x → a·x + c twice gives a²·x + (a + 1)·c, which doubles the step.
        stepIncrement = (stepMultiplier + 1) * stepIncrement;
        stepMultiplier *= stepMultiplier;
        count >>= 1;
    }

    return (totalMultiplier * seed + totalIncrement) & seedMask;
}

SharedNoiseSource::SharedNoiseSource (uint64_t seed) noexcept
    : nextSeed (seed & seedMask)
{
}

SharedNoiseSource& SharedNoiseSource::processWide() noexcept
{
    // A function-local static is initialised once even if several threads make the first call
    // together.
    static SharedNoiseSource source { []
                                      {
                                          juce::Random random;
                                          random.setSeedRandomly();
                                          return static_cast<uint64_t> (random.getSeed());
                                      }() };
    return source;
}

SharedNoiseSource::Run SharedNoiseSource::reserve (uint64_t count) noexcept
{
    auto start = nextSeed.load (std::memory_order_relaxed);
    // On failure compare_exchange_weak reloads start with the current seed and the jump is
    // recomputed. Each caller therefore gets a range no other caller gets. Relaxed order is enough
    // because only the seed value itself is shared.
    while (! nextSeed.compare_exchange_weak (start, advance (start, count), std::memory_order_relaxed))
    {
    }
    return Run (start);
}

} // namespace tollomar
