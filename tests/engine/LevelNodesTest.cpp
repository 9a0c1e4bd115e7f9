/*
 * Checks the gain, noise and filter nodes and the shared noise sequence, each node built on a
 * NodeTestFactory whose delivered settings it reads. The gain and filter nodes are prepared with a
 * rate, block size and channel count before processing, while the noise node is driven as
 * constructed. The noise tests compare node output value for value with SharedNoiseSource runs
 * replayed from a known start, and FilterRig drives both channels through one process call as the
 * engine does.
 */
#include "NodeTestFactory.h"
#include "engine/FilterNodeState.h"
#include "engine/GainNodeState.h"
#include "engine/NoiseNodeState.h"
#include "engine/SharedNoiseSource.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <thread>
#include <vector>

namespace
{
using tollomar::FilterNodeState;
using tollomar::GainNodeState;
using tollomar::NoiseNodeState;
using tollomar::SharedNoiseSource;

constexpr double nodeRateHz = 96000.0;
constexpr uint32_t blockSize = 256;

TEST (GainNode, AppliesDecibelChangesInFullFromTheNextSample)
{
    NodeTestFactory factory;
    GainNodeState gain (factory);
    gain.prepare ({ nodeRateHz, blockSize, 2 });

    struct Case
    {
        float decibels;
        double expected;
    };
    // Each setting applies 10^(dB/20): 6 dB gives 10^0.3, about 1.995. A block of ones makes every
    // output the gain itself, so all eight samples matching shows no ramp from the previous
    // setting.
    for (const auto c : { Case { -20.0f, 0.1 }, Case { 20.0f, 10.0 }, Case { 0.0f, 1.0 }, Case { 6.0f, std::pow (10.0, 0.3) } })
    {
        factory.deliver ("GainAmount", c.decibels);
        std::vector<double> block (8, 1.0);
        gain.process (1, block.data(), block.size());
        for (auto v : block)
            ASSERT_NEAR (v, c.expected, 1.0e-12) << c.decibels;
    }
}

//==============================================================================
TEST (NoiseNode, LevelZeroIsBitExactAndLevelOneAddsUniformNoise)
{
    NodeTestFactory factory;
    NoiseNodeState noise (factory);
    EXPECT_EQ (noise.getLevel(), 0.0);

    // memcmp compares bits, so negative zero must come out as negative zero, which == would not
    // tell apart from +0.0.
    std::vector<double> block { -0.0, 0.25, -1.0e-300, 3.0 };
    const auto original = block;
    noise.process (block.data(), block.size());
    EXPECT_EQ (std::memcmp (block.data(), original.data(), block.size() * sizeof (double)), 0);

    // On silence at level one every sample is 2u - 1 with u in [0, 1), so it must stay in [-1, 1),
    // and 4096 draws should reach past ±0.9.
    factory.deliver ("NoiseLevel", 1.0f);
    std::vector<double> silence (4096, 0.0);
    noise.process (silence.data(), silence.size());
    double minimum = 1.0, maximum = -1.0;
    for (auto v : silence)
    {
        ASSERT_GE (v, -1.0);
        ASSERT_LT (v, 1.0);
        minimum = std::min (minimum, v);
        maximum = std::max (maximum, v);
    }
    EXPECT_LT (minimum, -0.9);
    EXPECT_GT (maximum, 0.9);
}

TEST (NoiseNode, DrawsFromTheProcessWideSequenceUnlessGivenOneOfItsOwn)
{
    constexpr size_t length = 100;
    constexpr uint64_t ownSeed = 0x5eed;
    NodeTestFactory factories[3];
    NoiseNodeState first (factories[0]), second (factories[1]), own (factories[2]);
    for (auto& factory : factories)
        factory.deliver ("NoiseLevel", 1.0f); // silence in, 2u - 1 out

    SharedNoiseSource ownSource (ownSeed);
    own.drawFrom (ownSource);

    // A zero-length reservation returns a run starting where the sequence stands and moves it by
    // nothing, so shared replays what the default nodes will draw next.
    auto shared = SharedNoiseSource::processWide().reserve (0); // where the process-wide one stands
    // A run started from the same seed replays the node's own sequence from its start.
    SharedNoiseSource::Run ownRun (ownSeed);

    std::vector<double> firstBlock (length, 0.0), ownBlock (length, 0.0), secondBlock (length, 0.0);
    first.process (firstBlock.data(), length);
    own.process (ownBlock.data(), length);
    second.process (secondBlock.data(), length);

    // The two default nodes draw one run after the other from the shared sequence, undisturbed
    // by the node that draws from its own.
    for (const auto* block : { &firstBlock, &secondBlock })
        for (size_t i = 0; i < length; ++i)
            ASSERT_EQ ((*block)[i], 2.0 * shared.nextDouble() - 1.0) << (block == &firstBlock ? "first" : "second") << " node, sample " << i;

    for (size_t i = 0; i < length; ++i)
        ASSERT_EQ (ownBlock[i], 2.0 * ownRun.nextDouble() - 1.0) << "sample " << i;

    // After the default nodes' 200 draws, the process-wide sequence must stand exactly where
    // shared now does; any draw by the node with its own source would put it further on.
    EXPECT_EQ (SharedNoiseSource::processWide().reserve (0).nextInt(), shared.nextInt())
        << "the node with its own sequence moved the process-wide one";
}

TEST (SharedNoiseSource, RunsFollowJuceRandomAndJumpAheadExactly)
{
    constexpr juce::int64 seed = 0x123456789abLL;
    juce::Random reference (seed);
    SharedNoiseSource::Run run ((uint64_t) seed);
    // The same seed must yield the same 1000 doubles as juce::Random.
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ (run.nextDouble(), reference.nextDouble()) << i;

    for (const uint64_t count : { 0ull, 1ull, 7ull, 1000ull, 123457ull })
    {
        juce::Random stepped (seed);
        for (uint64_t i = 0; i < count; ++i)
            stepped.nextInt();
        // advance must jump straight to the seed juce::Random holds after count nextInt calls; a
        // count of zero leaves the seed unchanged.
        EXPECT_EQ (SharedNoiseSource::advance ((uint64_t) seed, count), (uint64_t) stepped.getSeed()) << count;
    }
}

TEST (SharedNoiseSource, ConcurrentReservationsNeverOverlap)
{
    // Each thread's runs must be disjoint stretches of the one sequence: together they advance it
    // by exactly the number of values drawn.
    constexpr int numThreads = 4, runsPerThread = 500;
    // 4 threads × 500 runs × 64 values: 128000 values taken from the sequence in all.
    constexpr uint64_t runLength = 64;
    std::vector<std::vector<uint64_t>> starts (numThreads);

    SharedNoiseSource source (0x2468ace);
    const auto before = source.reserve (0);
    std::vector<std::thread> threads;
    for (int t = 0; t < numThreads; ++t)
        threads.emplace_back ([&starts, &source, t]
                              {
                                  for (int r = 0; r < runsPerThread; ++r)
                                  {
                                      auto run = source.reserve (runLength);
                                      // Only the first value of each run is kept; it identifies
                                      // where that run began.
                                      starts[(size_t) t].push_back ((uint64_t) run.nextInt());
                                  }
                              });
    for (auto& thread : threads)
        thread.join();

    // Walk the sequence from the first start: the runs' first values are exactly the values at
    // the multiples of runLength, each drawn once.
    auto walker = before;
    // Counts the values at 0, 64, 128 … from the start for all 2000 runs; equal maps mean the
    // threads' runs began at exactly those offsets, none shared and none skipped.
    std::map<uint64_t, int> firstValues;
    for (int r = 0; r < numThreads * runsPerThread; ++r)
    {
        auto copy = walker;
        ++firstValues[(uint64_t) copy.nextInt()];
        for (uint64_t i = 0; i < runLength; ++i)
            walker.nextInt();
    }
    std::map<uint64_t, int> drawnFirstValues;
    for (const auto& threadStarts : starts)
        for (auto value : threadStarts)
            ++drawnFirstValues[value];
    EXPECT_EQ (drawnFirstValues, firstValues);
}

//==============================================================================
struct FilterRig
{
    explicit FilterRig (double rateHz = nodeRateHz)
    {
        filter.prepare ({ rateHz, blockSize, 2 });
    }

    /** Runs both channels through the filter as the engine does, every channel at once. */
    void processBoth (std::vector<double>& left, std::vector<double>& right)
    {
        ASSERT_EQ (left.size(), right.size());
        double* const both[] = { left.data(), right.data() };
        filter.process (both, 2, left.size());
    }

    /** The filter's settled response to a constant or an alternating (Nyquist) input, the same
        on both channels. */
    double settledGain (bool alternating)
    {
        // 4096 samples per channel, long enough for the response to settle: all 1.0 for DC, or +1,
        // -1 alternating for Nyquist.
        std::vector<double> blocks[2];
        for (auto& block : blocks)
        {
            block.resize (4096);
            for (size_t i = 0; i < block.size(); ++i)
                block[i] = alternating && (i % 2 == 1) ? -1.0 : 1.0;
        }
        processBoth (blocks[0], blocks[1]);
        EXPECT_EQ (blocks[0], blocks[1]) << "one channel filtered unlike the other";
        // The last sample's magnitude is taken as the settled gain, since the input's own
        // magnitude is 1 there.
        return std::abs (blocks[0].back());
    }

    NodeTestFactory factory;
    FilterNodeState filter { factory };
};

TEST (FilterNode, HoldsItsDefaultsAndMapsResonance)
{
    FilterRig rig;
    // 1118.96 Hz is 20 + 19980^sqrt(0.5), the cutoff at mid position; 0.5005 is 0.5 × 0.999 +
    // 0.001, a mid resonance setting.
    EXPECT_NEAR (rig.filter.getCutoffHz(), 1118.96, 0.01);
    EXPECT_FLOAT_EQ (rig.filter.getResonance(), 0.5005f);
    rig.factory.deliver ("FilterResonance", 0.0f);
    EXPECT_FLOAT_EQ (rig.filter.getResonance(), 0.001f);
    rig.factory.deliver ("FilterResonance", 1.0f);
    EXPECT_FLOAT_EQ (rig.filter.getResonance(), 1.0f);
}

TEST (FilterNode, LowPassPassesDcAndHighPassPassesNyquist)
{
    struct Case
    {
        float type;
        bool alternating;
        double expectedGain;
    };
    // Type 0 is low-pass and 1 high-pass; each case gets a fresh rig so no filter memory carries
    // between cases.
    for (const auto c : { Case { 0.0f, false, 1.0 }, Case { 0.0f, true, 0.0 }, Case { 1.0f, false, 0.0 }, Case { 1.0f, true, 1.0 } })
    {
        FilterRig rig;
        rig.factory.deliver ("FilterType", c.type);
        rig.factory.deliver ("FilterResonance", 1.0f);
        EXPECT_NEAR (rig.settledGain (c.alternating), c.expectedGain, 1.0e-3) << c.type << " " << c.alternating;
    }
}

TEST (FilterNode, SeveralChangesInOneBlockRedesignOnceForEveryChannel)
{
    FilterRig rig;
    // One processed block clears any pending design, so the dirty flag afterwards comes only from
    // the three deliveries below.
    rig.settledGain (false);
    EXPECT_FALSE (rig.filter.isDirty());

    rig.factory.deliver ("FilterType", 1.0f);
    rig.factory.deliver ("FilterCutoff", 0.75f);
    rig.factory.deliver ("FilterResonance", 1.0f);
    EXPECT_TRUE (rig.filter.isDirty());

    double sample = 0.5;
    double* const firstChannelOnly[] = { &sample };
    // A single sample on channel 0 alone must clear the flag and redesign every channel, channel 1
    // included.
    rig.filter.process (firstChannelOnly, 1, 1);
    EXPECT_FALSE (rig.filter.isDirty());
    // Channel 1 got the same high-pass design without being processed.
    EXPECT_EQ (rig.filter.getFilter (1).filter.getFilterType(), 1);
    EXPECT_EQ (rig.filter.getFilter (1).filter.getStages()[0].b, rig.filter.getFilter (0).filter.getStages()[0].b);
    // A value equal to its float rounding shows the output went through single precision.
    EXPECT_EQ (sample, (double) (float) sample) << "samples pass in single precision";
}

TEST (FilterNode, CutoffStaysBelowFortyFivePercentOfTheNodeRate)
{
    constexpr double lowNodeRateHz = 16000.0; // an 8 kHz host
    FilterRig rig (lowNodeRateHz);
    rig.factory.deliver ("FilterCutoff", 1.0f); // 20 kHz
    // 20 kHz is clamped to 0.45 × 16000 = 7200 Hz, under the 8 kHz Nyquist; the default low-pass
    // still passes DC at unity.
    EXPECT_DOUBLE_EQ (rig.filter.getDesignCutoffHz(), 0.45 * lowNodeRateHz);
    EXPECT_NEAR (rig.settledGain (false), 1.0, 1.0e-3);

    // Full-scale noise stays bounded on either channel.
    juce::Random random (1);
    // 8192 uniform samples in [-1, 1) per channel; staying below 10 shows the clamped design
    // remains stable.
    std::vector<double> blocks[2] = { std::vector<double> (8192), std::vector<double> (8192) };
    for (auto& block : blocks)
        for (auto& v : block)
            v = random.nextDouble() * 2.0 - 1.0;
    rig.processBoth (blocks[0], blocks[1]);
    for (const auto& block : blocks)
        for (auto v : block)
            ASSERT_LT (std::abs (v), 10.0);
}

} // namespace
