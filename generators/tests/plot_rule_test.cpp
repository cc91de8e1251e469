#include "generators/plot_rule.h"

#include "generators/tests/from_load_state.h"

namespace {

using plot_rule = from_load_state;

// A stand-in that records each range it is asked for.
std::vector<uint32_t> ranges_asked;
// Gives the largest result in range, so a coordinate tells which range made it: 600 gives 599, 345
// gives 344.
uint32_t recording(uint32_t range)
{
    ranges_asked.push_back(range);
    return range - 1;
}
const generator_row recording_row{1,         "recording", generator_kind::ranged, false, 1000, "r.bin", 32, 31, 0, 0,
                                  recording, nullptr};

TEST_F(plot_rule, x_from_the_width_then_y_from_the_height)
{
    ranges_asked.clear();
    uint32_t x = 0, y = 0;
    ASSERT_TRUE(next_point(recording_row, 600, 345, &x, &y));
    EXPECT_EQ(ranges_asked, (std::vector<uint32_t>{600, 345}));
    EXPECT_EQ(x, 599u);
    EXPECT_EQ(y, 344u);
}

TEST_F(plot_rule, an_empty_area_gets_no_point_and_no_call)
{
    const int32_t sizes[][2] = {{0, 0}, {0, 10}, {10, 0}, {-1, 10}, {10, -5}};
    for (const auto& size : sizes) {
        ranges_asked.clear();
        uint32_t x = 77, y = 77;
        EXPECT_FALSE(next_point(recording_row, size[0], size[1], &x, &y));
        EXPECT_TRUE(ranges_asked.empty());
        EXPECT_EQ(x, 77u);
    }
}

// Successive points take successive pairs of steps of the real generator.
TEST_F(plot_rule, consecutive_points_use_consecutive_pairs)
{
    const generator_row& row = generator_table[1];  // fixed_nrandom
    uint32_t x = 0, y = 0;
    ASSERT_TRUE(next_point(row, 1024, 1024, &x, &y));
    EXPECT_EQ(x, 559u);  // the first result with range 1024
    // The same sequence drawn directly: the discarded first result is the first point's x, the
    // second its y, the third the next point's x.
    reset();
    fixed_nrandom(1024);
    const uint32_t second = fixed_nrandom(1024), third = fixed_nrandom(777);
    reset();
    next_point(row, 1024, 1024, &x, &y);
    EXPECT_EQ(y, second);
    next_point(row, 777, 5, &x, &y);
    EXPECT_EQ(x, third);
}

}  // namespace
