/*
 * Checks the twenty distortion type names in their enumerator and display forms, the per-side ids
 * formed by DistortionEngineParameters, and the rule that the test allocation counter only counts
 * its own thread.
 */
#include "core/DistortionType.h"
#include "engine/DistortionEngineParameters.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace
{
TEST (DistortionTypeNames, AreTheTwentyEnumeratorsWithSpaces)
{
    const char* const enumerators[] = { "Harsh", "Clip", "Fold", "Sample_and_Hold", "Decay", "Warble", "Crush",
                                        "Foil", "Drive", "Flutter", "Smash", "Chaos", "Tune", "Chip",
                                        "Spin", "Muffler", "Math", "Fuzz_Drive", "Crust", "Thunk" };
    // Each display name is its enumerator with underscores turned into spaces.
    const char* const displayNames[] = { "Harsh", "Clip", "Fold", "Sample and Hold", "Decay", "Warble", "Crush",
                                         "Foil", "Drive", "Flutter", "Smash", "Chaos", "Tune", "Chip",
                                         "Spin", "Muffler", "Math", "Fuzz Drive", "Crust", "Thunk" };

    ASSERT_EQ (tollomar::numDistortionTypes, 20);
    // Both name tables must be exactly as long as the number of types, so every index below stays
    // in bounds.
    ASSERT_EQ (tollomar::distortionTypeNames.size(), tollomar::numDistortionTypes);

    for (int type = 0; type < tollomar::numDistortionTypes; ++type)
    {
        EXPECT_STREQ (tollomar::distortionTypeEnumeratorNames[type], enumerators[type]) << "value " << type;
        EXPECT_EQ (tollomar::distortionTypeNames[type], displayNames[type]) << "value " << type;
    }

    EXPECT_EQ (tollomar::distortionTypeNames[(int) tollomar::DistortionType::Sample_and_Hold], "Sample and Hold");
    EXPECT_EQ (tollomar::distortionTypeNames[(int) tollomar::DistortionType::Fuzz_Drive], "Fuzz Drive");
    EXPECT_EQ (tollomar::distortionTypeNames[(int) tollomar::DistortionType::Thunk], "Thunk");
}

TEST (DistortionEngineParameters, FormTheFiveIdsOfASide)
{
    const tollomar::DistortionEngineParameters left (tollomar::DistortionSide::Left);
    const tollomar::DistortionEngineParameters right (tollomar::DistortionSide::Right);

    // An id is the side name, an underscore and the field name.
    EXPECT_EQ (left.enable.toString(), "Left_Enable");
    EXPECT_EQ (left.mix.toString(), "Left_Mix");
    EXPECT_EQ (left.type.toString(), "Left_Type");
    EXPECT_EQ (left.x.toString(), "Left_X");
    EXPECT_EQ (left.y.toString(), "Left_Y");
    EXPECT_EQ (left.side, tollomar::DistortionSide::Left);
    EXPECT_EQ (right.enable.toString(), "Right_Enable");
    EXPECT_EQ (right.y.toString(), "Right_Y");

    // Any side other than Left is on the right.
    EXPECT_EQ (tollomar::DistortionEngineParameters::makeParameterId ("Mix", (tollomar::DistortionSide) 5).toString(), "Right_Mix");
}

TEST (ScopedAllocationCounter, CountsAllocationsOfItsOwnThreadWhileAlive)
{
    tollomar::testing::ScopedAllocationCounter counter;
    EXPECT_EQ (counter.getCount(), 0);

    // A vector of ten ints makes exactly one allocation on this thread.
    std::vector<int> onThisThread (10);
    EXPECT_EQ (counter.getCount(), 1);

    int64_t countBeforeThread = 0;
    // The other thread's vector allocates on that thread, so it must not raise this counter.
    std::thread other ([&] { std::vector<int> elsewhere (10); });
    countBeforeThread = counter.getCount(); // the thread's own start-up is counted here
    other.join();
    // Nothing the other thread does before it finishes may change the count read just after it
    // started.
    EXPECT_EQ (counter.getCount(), countBeforeThread);
}
} // namespace
