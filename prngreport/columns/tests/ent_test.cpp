/*
 * Checks the parser that turns ent's terse CSV into ent_figures. Each test hands it a text and the
 * number of bytes ent should have counted, then looks at the state, the figures or the problem. A
 * Monte Carlo pi or serial correlation without a value becomes NaN and the run still counts; a
 * chi-square without one is a failure, as no p-value can be had from it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "prngreport/columns/ent.h"

namespace {

const std::string header = "0,File-bytes,Entropy,Chi-square,Mean,Monte-Carlo-Pi,Serial-Correlation\n";

TEST(ent_test, reads_the_terse_figures)
{
    const ent_figures f =
        parse_ent_terse(header + "1,1000000,7.999824,243.386368,127.322109,3.145597,-0.000940\n", 1000000);
    ASSERT_EQ(f.state, ent_figures::ran) << f.problem;
    EXPECT_DOUBLE_EQ(f.entropy, 7.999824);
    EXPECT_DOUBLE_EQ(f.chi_square, 243.386368);
    // The terse line holds no p-value: this one is worked out from the chi-square, at 255 degrees
    // of freedom for 256 byte values.
    EXPECT_NEAR(f.chi_square_p, 0.6889, 0.0001);
    EXPECT_DOUBLE_EQ(f.mean, 127.322109);
    EXPECT_DOUBLE_EQ(f.monte_carlo_pi, 3.145597);
    // A percentage of pi: (3.145597 - 3.141593) / 3.141593 is 0.127 percent.
    EXPECT_NEAR(f.pi_error, 0.13, 0.005);  // ent: "error 0.13 percent"
    EXPECT_DOUBLE_EQ(f.serial_correlation, -0.000940);
}

TEST(ent_test, takes_crlf_lines_and_undefined_figures)
{
    // Three different bytes: entropy is log2 3 = 1.584963, and chi-square 3 * 256 / 3 - 3 = 253.
    const ent_figures f = parse_ent_terse("0,File-bytes,Entropy,Chi-square,Mean,Monte-Carlo-Pi,Serial-Correlation\r\n"
                                          "1,3,1.584963,253.000000,98.000000,-nan,-0.500000\r\n",
                                          3);
    ASSERT_EQ(f.state, ent_figures::ran) << f.problem;
    EXPECT_TRUE(std::isnan(f.monte_carlo_pi));
    EXPECT_TRUE(std::isnan(f.pi_error));
    EXPECT_DOUBLE_EQ(f.serial_correlation, -0.5);
}

TEST(ent_test, a_serial_correlation_it_cannot_work_out_is_undefined)
{
    // `head -c 1000000 /dev/zero | ent -t`: "undefined (all values equal!)"
    // in its plain form, a marker in its terse one.
    const ent_figures f =
        parse_ent_terse(header + "1,1000000,0.000000,255000000.000000,0.000000,4.000000,-100000.000000\n", 1000000);
    ASSERT_EQ(f.state, ent_figures::ran) << f.problem;
    // The marker -100000 lies outside a correlation's range of -1 to 1, so it must not pass for a
    // figure.
    EXPECT_TRUE(std::isnan(f.serial_correlation));
    EXPECT_DOUBLE_EQ(f.chi_square, 255000000);
    EXPECT_LT(f.chi_square_q, 1e-300);
    // Exactly -1 is still a correlation, so the marker's check must leave it alone.
    EXPECT_DOUBLE_EQ(parse_ent_terse(header + "1,4,0.0,1.0,1.0,4.0,-1.000000\n", 4).serial_correlation, -1);
}

TEST(ent_test, other_texts_are_failures_that_say_why)
{
    struct case_ {
        std::string output, problem;
    };
    // "x" is no number at all, while nan, inf and -1.5 read as numbers and are turned down for
    // their value, hence the two wordings.
    const case_ cases[] = {
        {"", "ent failed: no CSV header in its output"},
        {"Entropy = 7.999824 bits per byte.\n", "ent failed: no CSV header in its output"},
        {header, "ent failed: no figures line after its header"},
        {header + "1,1000000,7.9,243.3,127.3,3.14\n", "ent failed: its figures line has 6 fields, not 7"},
        {header + "1,1000000,7.9,243.3,x,3.14,0.0\n", "ent failed: unreadable figure \"x\""},
        {header + "1,999424,7.9,243.3,127.3,3.14,0.0\n", "ent failed: it counted 999424 bytes of 1000000"},
        {header + "1,1000000,7.9,nan,127.3,3.14,0.0\n", "ent failed: chi-square \"nan\" gives no p-value"},
        {header + "1,1000000,7.9,-nan,127.3,3.14,0.0\n", "ent failed: chi-square \"-nan\" gives no p-value"},
        {header + "1,1000000,7.9,inf,127.3,3.14,0.0\n", "ent failed: chi-square \"inf\" gives no p-value"},
        {header + "1,1000000,7.9,-1.5,127.3,3.14,0.0\n", "ent failed: chi-square \"-1.5\" gives no p-value"},
    };
    for (const case_& c : cases) {
        const ent_figures f = parse_ent_terse(c.output, 1000000);
        EXPECT_EQ(f.state, ent_figures::failed) << c.output;
        EXPECT_EQ(f.problem, c.problem) << c.output;
    }
}

}  // namespace
