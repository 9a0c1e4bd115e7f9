/*
 * Guards the audio path of the whole plugin against heap allocation. One warm-up block carrying a
 * note-on runs first, before any counting. Then there are four rounds. Each round moves eight
 * band-related parameters, then runs a full 512-sample block and a 100-sample block while a
 * ScopedAllocationCounter is alive, and the rounds expect a count of zero.
 */
#include "support/AllocationCounter.h"

#include "core/TollomarPluginProcessor.h"

#include <gtest/gtest.h>

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

namespace
{
TEST (BandSplitAllocation, BlocksAndBandChangesAllocateNothing)
{
    // The factory's result is cast to the concrete processor, and the unique_ptr then owns it for
    // the rest of the test.
    std::unique_ptr<TollomarPluginProcessor> processor (dynamic_cast<TollomarPluginProcessor*> (createPluginFilter()));
    processor->prepareToPlay (48000.0, 512);

    juce::AudioBuffer<double> buffer (2, 512);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 0), 3);
    buffer.clear();
    // This block runs before any counter exists, so whatever the first block and the first note
    // set up is left out of the count.
    processor->processBlock (buffer, midi);

    const char* ids[] = { "SteepnessA", "SteepnessB", "StaticA", "StaticB", "EnableKeyTracking", "TrackingWidth", "TrackingOctaveShift", "Solo" };
    for (int round = 0; round < 4; ++round)
    {
        // The normalised value (round+1)%4/3 goes 1/3, 2/3, 0, 1 over the rounds. Every parameter
        // therefore changes between rounds, and a four-way choice lands on a different entry each
        // time.
        for (const auto* id : ids)
            processor->getParameter (juce::String (id))->setValue ((float) ((round + 1) % 4) / 3.0f);

        // Only allocations made while this counter is alive are counted, which covers the two
        // processBlock calls after the parameter changes.
        tollomar::testing::ScopedAllocationCounter counter;
        processor->processBlock (buffer, midi);
        // This buffer reuses the same channel pointers but declares only 100 samples. It checks
        // that a block shorter than the prepared 512 also allocates nothing.
        juce::AudioBuffer<double> shorter (buffer.getArrayOfWritePointers(), 2, 100);
        processor->processBlock (shorter, midi);
        EXPECT_EQ (counter.getCount(), 0) << "round " << round;
    }
}
} // namespace
