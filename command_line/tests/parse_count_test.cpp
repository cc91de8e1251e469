/*
 * Runs parse_count over one table of texts and bounds, checking for each row both the returned
 * flag and what the output holds afterwards.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "command_line/parse_count.h"

namespace {

TEST(parse_count, decimal_digits_within_the_bounds)
{
    struct case_count {
        const char* text;
        uint64_t least;
        uint64_t greatest;
        bool read;
        // Compared only where `read` is true; refused rows carry 0 as a filler.
        uint64_t value;
    };
    // The long run of zeros shows that the value is limited, not the number of digits.
    // 184467440737095516150 is UINT64_MAX with a 0 appended, so there the multiplication by ten
    // alone overflows.
    const case_count cases[] = {
        {"0", 0, UINT64_MAX, true, 0},
        {"007", 0, UINT64_MAX, true, 7},
        {"18446744073709551615", 0, UINT64_MAX, true, UINT64_MAX},
        {"00000000000000000000018446744073709551615", 0, UINT64_MAX, true, UINT64_MAX},
        {"18446744073709551616", 0, UINT64_MAX, false, 0},
        {"99999999999999999999", 0, UINT64_MAX, false, 0},
        {"184467440737095516150", 0, UINT64_MAX, false, 0},
        // The bounds hold and one past them does not.
        {"1", 1, 4096, true, 1},
        {"4096", 1, 4096, true, 4096},
        {"0", 1, 4096, false, 0},
        {"4097", 1, 4096, false, 0},
        // 2^64 + 5 must not wrap round to 5.
        {"18446744073709551621", 1, 4096, false, 0},
        {"4294967297", 1, 4096, false, 0},
        // Nothing but digits.
        {"", 0, UINT64_MAX, false, 0},
        {"-1", 0, UINT64_MAX, false, 0},
        {"+1", 0, UINT64_MAX, false, 0},
        {" 1", 0, UINT64_MAX, false, 0},
        {"1 ", 0, UINT64_MAX, false, 0},
        {"12x", 0, UINT64_MAX, false, 0},
        {"0x10", 0, UINT64_MAX, false, 0},
        {"1e6", 0, UINT64_MAX, false, 0},
    };
    for (const case_count& c : cases) {
        // The quotes make an empty text or a stray space visible in a failure.
        SCOPED_TRACE(std::string("'") + c.text + "' in " + std::to_string(c.least) + ".." + std::to_string(c.greatest));
        // No row expects 12345, so a refused text that still wrote to the output would show.
        uint64_t value = 12345;
        EXPECT_EQ(parse_count(c.text, c.least, c.greatest, value), c.read);
        EXPECT_EQ(value, c.read ? c.value : 12345u);
    }
}

}  // namespace
