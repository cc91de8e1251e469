// Columns drawn in forked children start from the state at load and leave
// this process's state as it was.
#include <gtest/gtest.h>

#include <vector>

#include "generators/find_generator.h"
#include "generators/output_forms.h"
#include "generators/tests/from_load_state.h"
#include "prngreport/columns/load_state_draws.h"
#include "prngreport/columns/picture.h"

namespace {

class load_state_test : public from_load_state {};

TEST_F(load_state_test, children_draw_from_the_state_at_load_and_leave_ours)
{
    const std::vector<const generator_row*> rows = {find_generator("tesk_nrandom_opt"), find_generator("pd_rand")};
    const std::vector<drawn_row> drawn = draw_from_load_state(rows, 2);
    ASSERT_EQ(drawn.size(), 2u);

    // Ours is still at load: drawing here now gives what the children gave.
    std::vector<uint8_t> pixels(picture_pixels, 0);
    plot_picture(*rows[0], pixels.data());
    EXPECT_EQ(drawn[0].picture_problem, "");
    EXPECT_EQ(drawn[0].pixels, pixels);
    for (size_t i = 0; i < rows.size(); ++i) {
        reset();
        std::vector<uint8_t> sample(sample_size);
        fill_sample_form(*rows[i], sample.data(), sample_size);
        EXPECT_EQ(drawn[i].sample_problem, "") << rows[i]->name;
        EXPECT_EQ(drawn[i].sample, sample) << rows[i]->name;
    }
    EXPECT_TRUE(drawn[1].pixels.empty());  // the viewer does not offer pd_rand
    EXPECT_EQ(drawn[1].picture_problem, "");
}

}  // namespace
