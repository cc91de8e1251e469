/*
 * Drives the viewer's logic without a window system. The fixture hands viewer_pass a surface that
 * turns each drawing call into a string, and tests compare these strings, order included, with
 * pixels computed from a separate copy of the number sequence. Commands and size changes go in
 * through on_command and on_size_change, and the next pass shows their result. An expected
 * sequence must advance one pair for each plotted point, or later comparisons drift apart.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "generators/tests/from_load_state.h"
#include "speckview/viewer.h"

namespace {

// Writes down every effect of the passes, in order.
struct recording_surface final : viewer_surface {
    std::vector<std::string> effects;
    void clear() override { effects.push_back("clear"); }
    void set_title(const char* text) override { effects.push_back(std::string("title ") + text); }
    void set_pixel(uint32_t x, uint32_t y) override
    {
        effects.push_back("pixel " + std::to_string(x) + "," + std::to_string(y));
    }
};

// The minimal standard sequence from 12,345, worked out apart from the library.
struct park_miller {
    uint64_t state = 12345;
    // The state stays below 2^31 and 16807 below 2^15, so the 64-bit product cannot overflow. From
    // 12345 the first two values are 207482415 and 1790989824.
    uint32_t next() { return static_cast<uint32_t>(state = state * 16807 % 2147483647); }
};

std::string pixel(uint32_t x, uint32_t y)
{
    return "pixel " + std::to_string(x) + "," + std::to_string(y);
}

// The pixel of tesk_nrandom (remainder) for the next pair of its steps.
std::string next_remainder_pixel(park_miller& sequence, uint32_t width, uint32_t height)
{
    // Drawn in a statement of its own because C++ leaves the evaluation order of function
    // arguments open, and x must take the first step. At 600 by 350 the first pair gives 15,274.
    const uint32_t x = sequence.next() % width;
    return pixel(x, sequence.next() % height);
}

// The pixel of tesk_nrandom_opt (scaled over 31 bits) for its next pair.
std::string next_scaled_pixel(park_miller& sequence, uint32_t width, uint32_t height)
{
    // Multiplying in 64 bits before the shift keeps the high bits. As the value is below 2^31, the
    // result stays below the width: 207482415 * 584 >> 31 is 56.
    const uint32_t x = static_cast<uint32_t>(uint64_t{sequence.next()} * width >> 31);
    return pixel(x, static_cast<uint32_t>(uint64_t{sequence.next()} * height >> 31));
}

constexpr uint32_t tesk_nrandom_id = 1002;
constexpr uint32_t tesk_nrandom_opt_id = 1003;

class viewer : public from_load_state {
protected:
    recording_surface surface;

    void SetUp() override
    {
        from_load_state::SetUp();
        selected_command = 0;
        // These words are globals that outlive a test, so a leftover request would add a clear to
        // the next test's first pass.
        redraw_requests = 0;
        title_text[0] = '\0';
    }

    // The effects of one pass alone.
    std::vector<std::string> pass(int32_t width, int32_t height)
    {
        surface.effects.clear();
        viewer_pass(surface, width, height);
        return surface.effects;
    }
};

using effects = std::vector<std::string>;

TEST_F(viewer, idle_until_a_generator_is_chosen)
{
    on_size_change();  // as the window gets when it is shown
    // With no generator selected the redraw clears but sets no title.
    EXPECT_EQ(pass(584, 341), effects{"clear"});
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(pass(584, 341), effects{});
    EXPECT_EQ(tesk_nrandom_state, 12345u);
}

TEST_F(viewer, choice_clears_titles_and_plots_in_one_pass_x_first)
{
    park_miller expected;
    on_command(tesk_nrandom_opt_id);
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(pass(584, 341),
              (effects{"clear", "title speckview: tesk_nrandom_opt  584x341", next_scaled_pixel(expected, 584, 341)}));
    // Each later pass takes the next pair of steps: x from the first, y from the second.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(pass(584, 341), effects{next_scaled_pixel(expected, 584, 341)});
}

TEST_F(viewer, same_choice_again_wipes_and_goes_on_with_the_sequence)
{
    park_miller expected;
    on_command(tesk_nrandom_id);
    for (int i = 0; i < 3; ++i) {
        pass(600, 350);
        // The result is dropped; the call keeps the expected sequence level with the pass, so the
        // fourth pair is due after the second choice.
        next_remainder_pixel(expected, 600, 350);
    }
    on_command(tesk_nrandom_id);
    EXPECT_EQ(pass(600, 350),
              (effects{"clear", "title speckview: tesk_nrandom  600x350", next_remainder_pixel(expected, 600, 350)}));
}

TEST_F(viewer, switching_away_and_back_continues_each_generator)
{
    park_miller remainder, scaled;  // both start from 12,345 in words of their own
    on_command(tesk_nrandom_id);
    // The pass after a choice also clears and sets the title, so back() picks out the pixel, which
    // comes last.
    EXPECT_EQ(pass(500, 300).back(), next_remainder_pixel(remainder, 500, 300));
    on_command(tesk_nrandom_opt_id);
    EXPECT_EQ(pass(500, 300).back(), next_scaled_pixel(scaled, 500, 300));
    EXPECT_EQ(pass(500, 300).back(), next_scaled_pixel(scaled, 500, 300));
    on_command(tesk_nrandom_id);
    EXPECT_EQ(pass(500, 300).back(), next_remainder_pixel(remainder, 500, 300));
    on_command(tesk_nrandom_opt_id);
    EXPECT_EQ(pass(500, 300).back(), next_scaled_pixel(scaled, 500, 300));
}

TEST_F(viewer, requests_before_a_pass_merge_into_one_redraw)
{
    on_size_change();
    on_command(1005);
    on_size_change();
    on_command(tesk_nrandom_id);
    // Requests are counted, but one pass resets the count to zero, and the later command replaces
    // 1005 before any pass sees it.
    EXPECT_EQ(redraw_requests, 4u);
    const effects first = pass(320, 200);
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(first[0], "clear");
    EXPECT_EQ(first[1], "title speckview: tesk_nrandom  320x200");
    EXPECT_EQ(redraw_requests, 0u);
    EXPECT_EQ(pass(320, 200).size(), 1u);  // a point alone
}

TEST_F(viewer, empty_area_titles_with_0_and_leaves_the_generator_alone)
{
    const struct {
        int32_t width, height;
        const char* title;
    } cases[] = {
        {0, 0, "title speckview: tesk_nrandom  0x0"},  // minimised
        {0, 277, "title speckview: tesk_nrandom  0x277"},
        {431, 0, "title speckview: tesk_nrandom  431x0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        // Run again by hand because the previous case plotted a point and moved the generator on.
        SetUp();
        on_command(tesk_nrandom_id);
        EXPECT_EQ(pass(c.width, c.height), (effects{"clear", c.title}));
        // The redraw request is used up even though no point could be plotted.
        EXPECT_EQ(pass(c.width, c.height), effects{});
        EXPECT_EQ(tesk_nrandom_state, 12345u);
        // Restored: the area is wiped and the first pair is drawn at last.
        on_size_change();
        park_miller expected;
        EXPECT_EQ(pass(431, 277), (effects{"clear", "title speckview: tesk_nrandom  431x277",
                                           next_remainder_pixel(expected, 431, 277)}));
    }
}

TEST_F(viewer, a_command_naming_no_generator_wipes_and_keeps_the_title)
{
    // 0x103EA is id 1002 with a notification code in the high half.
    for (const uint32_t command : {0x103EAu, 1010u, 999u, 0u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(command);
        SetUp();
        on_command(tesk_nrandom_id);
        pass(400, 300);
        on_command(command);
        EXPECT_EQ(selected_command, command);
        EXPECT_EQ(pass(400, 300), effects{"clear"});
        EXPECT_EQ(pass(400, 300), effects{});
        park_miller one_pair;
        one_pair.next();
        // A point takes two steps, so the state must equal the second value, 1790989824.
        EXPECT_EQ(tesk_nrandom_state, one_pair.next());  // the one point before
    }
}

TEST_F(viewer, longest_title_fits)
{
    on_command(1003);  // tesk_nrandom_opt, a 16-character name
    // The largest int32_t has ten digits: 11 for the prefix, 16 for the name, 2 spaces and 21 for
    // the size make 50.
    pass(2147483647, 2147483647);
    EXPECT_STREQ(title_text, "speckview: tesk_nrandom_opt  2147483647x2147483647");
    EXPECT_EQ(std::strlen(title_text), 50u);
}

TEST(viewer_rows, menu_ids_reach_the_ten_ranged_generators_in_order)
{
    // Command ids run without a gap while table positions skip 10, so id 1009 leads to position
    // 11.
    const uint32_t positions[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 11};
    for (uint32_t i = 0; i < 10; ++i) {
        const generator_row* row = viewer_row(1000 + i);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->position, positions[i]);
        EXPECT_NE(row->ranged, nullptr);
    }
    EXPECT_EQ(viewer_row(0), nullptr);  // pd_rand's "no id" names nothing
    EXPECT_EQ(viewer_row(1010), nullptr);
}

TEST(append_texts, each_text_goes_where_the_last_one_ended)
{
    char text[32] = "ab";
    EXPECT_EQ(append_texts(0, text), text);
    EXPECT_STREQ(text, "ab");
    // The empty text rewrites the terminator in place, so the end stays at 4 and "e" lands there.
    append_texts(3, text, "cd", "", "e");
    EXPECT_STREQ(text, "abcde");
    text[0] = '\0';
    append_texts(1, text, "x");
    EXPECT_STREQ(text, "x");
}

}  // namespace
