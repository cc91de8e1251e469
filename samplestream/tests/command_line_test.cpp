#include <gtest/gtest.h>

#include "command_line/version.h"
#include "samplestream/arguments.h"
#include "samplestream/tests/run_fixture.h"

namespace {

using command_line = run_fixture;

// Spelled out a second time because the driver's own copy is local to its source: a change to the
// usage line has to be made in both places.
const std::string usage = "usage: samplestream NAME [--form sample|r256|full] [--skip N] [--bytes N] [--count]";
const std::string try_help = "Try 'samplestream --help'.";

}  // namespace

TEST(byte_count, decimal_digits_from_0_to_2_to_the_64_less_1)
{
    const std::pair<const char*, uint64_t> good[] = {
        {"0", 0}, {"007", 7}, {"1000000", 1'000'000}, {"18446744073709551615", UINT64_MAX}};
    for (const auto& [text, value] : good) {
        // A value found nowhere in the table, so a reader that gives true without storing a count
        // is caught, for "0" too.
        uint64_t count = 12345;
        EXPECT_TRUE(parse_byte_count(text, count)) << text;
        EXPECT_EQ(count, value) << text;
    }
    // The last three are too large in different ways: 18446744073709551616 is over by 1, which
    // shows only when its last digit is added, while the other two overflow already when the
    // digits before the last are multiplied by ten.
    for (const char* text : {"", "-1", "+1", " 1", "1 ", "12x", "0x10", "1e6", "18446744073709551616",
                             "99999999999999999999", "184467440737095516150"}) {
        uint64_t count = 12345;
        EXPECT_FALSE(parse_byte_count(text, count)) << "'" << text << "'";
        // A refused text must leave the caller's count as it was, with no part of the digits read,
        // such as the 12 of "12x", stored in it.
        EXPECT_EQ(count, 12345u) << text;
    }
}

// Options before or after the name, with '=' or as the next argument, the
// last of a repeated one holding, "--" before a name.
TEST_F(command_line, good_lines_give_the_named_form_skip_and_count)
{
    // `args` is the line as typed, without the program's name; the other fields are what it must
    // come to, defaults filled in. The numbers are 32-bit because `library_bytes` makes skip +
    // count bytes in memory.
    struct case_line {
        std::vector<std::string> args;
        const char* name;
        const char* form;
        uint32_t skip;
        uint32_t count;
    };
    const case_line cases[] = {
        {{"pd_rand", "--bytes", "16"}, "pd_rand", "sample", 0, 16},
        {{"--bytes=16", "pd_rand"}, "pd_rand", "sample", 0, 16},
        {{"--form", "r256", "--bytes", "9", "pd_rand_base_mul"}, "pd_rand_base_mul", "r256", 0, 9},
        {{"tesk_nrandom_opt", "--form=full", "--bytes=21"}, "tesk_nrandom_opt", "full", 0, 21},
        {{"--form=full", "--form=sample", "--bytes=5", "--bytes=3", "fixed_nrandom"}, "fixed_nrandom", "sample", 0, 3},
        {{"--bytes", "5", "--", "crt_rand_asm_opt"}, "crt_rand_asm_opt", "sample", 0, 5},
        {{"--skip", "6", "pd_rand", "--bytes", "7"}, "pd_rand", "sample", 6, 7},
        {{"pd_rand", "--skip=9", "--skip=2", "--form=full", "--bytes=3"}, "pd_rand", "full", 2, 3},
        {{"--bytes=4", "--skip", "0", "tesk_nrandom"}, "tesk_nrandom", "sample", 0, 4},
    };
    for (const case_line& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        // Draws the skipped bytes too, then cuts them off: skip 6 and count 7 make 13 bytes, of
        // which 6 to 12 are kept. `library_bytes` ends with a restart, so the run below starts
        // from load with empty output and this loop needs no restart of its own.
        std::vector<uint8_t> want = library_bytes(row_named(c.name), c.form, c.skip + c.count);
        want.erase(want.begin(), want.begin() + c.skip);
        EXPECT_EQ(run(c.args), 0);
        EXPECT_TRUE(fake_output.error_lines.empty());
        EXPECT_TRUE(fake_output.bytes == want);
    }
}

// A skip can be as long as a count: too long to run here, so only read.
TEST(command_line_reading, a_skip_takes_every_count_and_count_takes_no_value)
{
    // "--count" stands right before the name on purpose: if it took a value it would swallow
    // pd_rand, and the parse would fail for want of a name.
    const char* const argv[] = {"samplestream", "--count", "pd_rand", "--skip", "18446744073709551615"};
    stream_request request;
    char error[256] = "";
    ASSERT_TRUE(parse_arguments(5, argv, request, error, sizeof error)) << error;
    EXPECT_EQ(request.skip, UINT64_MAX);
    EXPECT_TRUE(request.count_line);
    // Only a byte count gives the stream an end; a skip alone leaves it endless.
    EXPECT_FALSE(request.bounded);
}

// Exit 2, the fault, the usage line and where to read more on standard
// error, nothing drawn or written.
TEST_F(command_line, bad_lines_say_what_is_wrong_and_give_the_usage)
{
    // The faults stand here without the "samplestream: " that `report` puts before them; the
    // comparison below adds it.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{}, "missing generator name"},
        {{"--bytes", "5"}, "missing generator name"},
        {{"pd_rand", "tesk_nrandom"}, "extra operand 'tesk_nrandom'"},
        {{"pd_rand", "--form", "bogus"}, "unknown form 'bogus'; the forms are sample, r256 and full"},
        {{"pd_rand", "--form=R256"}, "unknown form 'R256'; the forms are sample, r256 and full"},
        {{"pd_rand", "--form"}, "option '--form' needs a value"},
        {{"pd_rand", "--bytes"}, "option '--bytes' needs a value"},
        {{"pd_rand", "--bytes", "-1"}, "bad byte count '-1'; give a decimal count from 0 to 18446744073709551615"},
        {{"pd_rand", "--bytes=12x"}, "bad byte count '12x'; give a decimal count from 0 to 18446744073709551615"},
        {{"pd_rand", "--bytes", ""}, "bad byte count ''; give a decimal count from 0 to 18446744073709551615"},
        {{"pd_rand", "--bytes=18446744073709551616"},
         "bad byte count '18446744073709551616'; give a decimal count from 0 to 18446744073709551615"},
        {{"pd_rand", "--skip"}, "option '--skip' needs a value"},
        {{"pd_rand", "--skip", "-1"}, "bad skip count '-1'; give a decimal count from 0 to 18446744073709551615"},
        {{"pd_rand", "--skip=1k"}, "bad skip count '1k'; give a decimal count from 0 to 18446744073709551615"},
        {{"pd_rand", "--skip", ""}, "bad skip count ''; give a decimal count from 0 to 18446744073709551615"},
        {{"--skip=18446744073709551616", "pd_rand"},
         "bad skip count '18446744073709551616'; give a decimal count from 0 to 18446744073709551615"},
        {{"pd_rand", "--count=1"}, "option '--count' takes no value"},
        {{"--bogus", "pd_rand"}, "unknown option '--bogus'"},
        {{"pd_rand", "--formx=full"}, "unknown option '--formx=full'"},
        {{"pd_rand", "-n", "3"}, "unknown option '-n'"},
    };
    for (const auto& [args, fault] : cases) {
        SCOPED_TRACE(testing::PrintToString(args));
        restart();
        // Read after the restart, so the comparison at the end spans this run alone.
        const uint32_t low = pd_rand_low;
        EXPECT_EQ(run(args), 2);
        EXPECT_EQ(fake_output.error_lines, (std::vector<std::string>{"samplestream: " + fault, usage, try_help}));
        // Refused writes are recorded in `write_sizes` as well, so empty means that no write was
        // even tried.
        EXPECT_TRUE(fake_output.write_sizes.empty());
        EXPECT_EQ(pd_rand_low, low);
    }
}

TEST_F(command_line, an_unknown_name_gets_the_list_of_names)
{
    // The message lists the names in this order, so a generator added, renamed or moved changes
    // this text too.
    const std::string names =
        "original_nrandom, fixed_nrandom, tesk_nrandom, tesk_nrandom_opt, crt_rand, crt_rand_asm, "
        "crt_rand_asm_opt, pd_rand_base_div, pd_rand_base_mul, pd_rand, csp_rand";
    // Names match exactly, case and trailing space included. A lone "-" counts as a name, not as
    // an unknown option.
    for (const char* name : {"nonesuch", "PD_RAND", "-", "pd_rand "}) {
        EXPECT_EQ(run({name, "--form", "full"}), 2);
        // Two lines, not three: the line itself was well formed, so the driver leaves out the
        // usage.
        EXPECT_EQ(
            fake_output.error_lines,
            (std::vector<std::string>{
                "samplestream: no such generator: " + std::string(name) + "; the generators are: " + names, try_help}));
        EXPECT_TRUE(fake_output.write_sizes.empty());
        // At the end of the body, since SetUp has served the first pass; it also clears the lines
        // before the run after the loop, which counts its own.
        restart();
    }
    // After "--" even --help is a name.
    EXPECT_EQ(run({"--", "--help"}), 2);
    // Two lines mark an unknown name: help would have left standard error empty, and a usage error
    // would have given three.
    EXPECT_EQ(fake_output.error_lines.size(), 2u);
}

TEST_F(command_line, help_goes_to_standard_output_whatever_else_stands_there)
{
    // The first case spells out its type because the loop takes its element type from it; bare
    // braces give none. In the last case help is shown before the name is looked up, so "nonesuch"
    // is no error.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--help"}, {"pd_rand", "--bytes", "5", "--help"}, {"--help", "nonesuch"}}) {
        SCOPED_TRACE(testing::PrintToString(args));
        restart();
        EXPECT_EQ(run(args), 0);
        EXPECT_TRUE(fake_output.error_lines.empty());
        const std::string text(fake_output.bytes.begin(), fake_output.bytes.end());
        // Searching backwards from position 0 can match only at the very start, so this asks
        // whether the text begins with the usage line.
        EXPECT_EQ(text.rfind(usage + "\r\n", 0), 0u) << text;
        for (const generator_row& row : generator_table)
            EXPECT_NE(text.find(row.name), std::string::npos) << row.name;
        // Every line ends with the platform's line end, none is left bare.
        EXPECT_EQ(text.back(), '\n');
        for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1))
            EXPECT_EQ(text[at - 1], '\r') << "line end at " << at;
    }
}

// The version line alone on standard output, whatever else stands there;
// the first of --help and --version holds.
TEST_F(command_line, version_goes_to_standard_output_whatever_else_stands_there)
{
    // Built with the same `version_line` the driver calls, so the test holds for any version and
    // checks only that this line, with its line end, is all that is written.
    const std::string want = version_line("samplestream") + "\r\n";
    // "--bogus" after "--version" is no fault, though by itself it would give exit 2.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--version"},
                                                 {"pd_rand", "--bytes", "5", "--version"},
                                                 {"--version", "--bogus"},
                                                 {"--version", "--help"}}) {
        SCOPED_TRACE(testing::PrintToString(args));
        restart();
        const uint32_t low = pd_rand_low;
        EXPECT_EQ(run(args), 0);
        EXPECT_TRUE(fake_output.error_lines.empty());
        EXPECT_EQ(std::string(fake_output.bytes.begin(), fake_output.bytes.end()), want);
        EXPECT_EQ(pd_rand_low, low);
    }
    restart();
    EXPECT_EQ(run({"--help", "--version"}), 0);
    EXPECT_EQ(std::string(fake_output.bytes.begin(), fake_output.bytes.end()).rfind(usage, 0), 0u);
}

TEST_F(command_line, help_into_a_failing_output_is_a_write_failure)
{
    // Both settings are needed: with capacity 0 the first write is already refused, but the
    // default refusal is a reader that has gone, which the driver answers with exit 0 and no
    // message.
    fake_output.capacity = 0;
    fake_output.at_capacity = output_status::failed;
    EXPECT_EQ(run({"--help"}), 1);
    EXPECT_EQ(
        fake_output.error_lines,
        std::vector<std::string>{std::string("samplestream: cannot write to standard output: ") + fake_failure_reason});
}
