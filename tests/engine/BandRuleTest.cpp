/*
 * Checks applyBandRule against a table of cut pairs and the band each pair should give, then calls
 * the rule again with the two cuts swapped and requires an equal band. The table expects three
 * things. The cuts are put in order. A pair closer than 50 Hz widens to 50 Hz about its midpoint.
 * A band that runs past 20 or 20000 Hz is moved inside that span with its width kept, or clipped
 * to the span when it is wider.
 */
#include "engine/BandRule.h"

#include <gtest/gtest.h>

namespace
{
// One table row: the two cuts as passed, then the lower and upper edge the rule must return.
struct BandCase
{
    float cutA, cutB;
    float low, high;
};

class BandRule : public ::testing::TestWithParam<BandCase>
{
};

TEST_P (BandRule, GivesTheBand)
{
    const auto& c = GetParam();
    const auto band = tollomar::applyBandRule (c.cutA, c.cutB);
    // EXPECT_FLOAT_EQ allows a few units in the last place, so the table values must come out of
    // the rule almost exactly.
    EXPECT_FLOAT_EQ (band.getStart(), c.low);
    EXPECT_FLOAT_EQ (band.getEnd(), c.high);

    // An equal band from the swapped call means the result cannot depend on which cut is passed
    // first.
    const auto swapped = tollomar::applyBandRule (c.cutB, c.cutA);
    EXPECT_EQ (swapped, band);
}

// Row three traced: 1000 and 1020 are 20 Hz apart, so the band becomes 50 Hz wide about 1010,
// giving 985..1035. Row eleven keeps its 1000 Hz width but is moved down to end at 20000. Row
// twelve keeps 600 Hz and starts at 20.
INSTANTIATE_TEST_SUITE_P (Table,
                          BandRule,
                          ::testing::Values (BandCase { 370.0f, 2950.0f, 370.0f, 2950.0f },
                                             BandCase { 2950.0f, 370.0f, 370.0f, 2950.0f },
                                             BandCase { 1000.0f, 1020.0f, 985.0f, 1035.0f },
                                             BandCase { 1000.0f, 1000.0f, 975.0f, 1025.0f },
                                             BandCase { 10.0f, 30.0f, 20.0f, 70.0f },
                                             BandCase { 19990.0f, 20000.0f, 19950.0f, 20000.0f },
                                             BandCase { 0.0f, 0.0f, 20.0f, 70.0f },
                                             BandCase { 20000.0f, 20000.0f, 19950.0f, 20000.0f },
                                             BandCase { 5.0f, 30000.0f, 20.0f, 20000.0f },
                                             BandCase { 20.0f, 20000.0f, 20.0f, 20000.0f },
                                             BandCase { 25000.0f, 26000.0f, 19000.0f, 20000.0f },
                                             BandCase { -500.0f, 100.0f, 20.0f, 620.0f }));
} // namespace
