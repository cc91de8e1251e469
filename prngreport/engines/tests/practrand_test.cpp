// RNG_test's output, from excerpts of what it printed on this suite's
// streams, read back into the engine's verdict.
#include <gtest/gtest.h>

#include "prngreport/engines/practrand.h"

namespace {

// RNG_test's megabyte is this same 2^20 bytes, as the powers it prints show: "2 megabytes (2^21
// bytes)" is 2 * mib. Its lengths can therefore be compared with multiples of mib exactly.
constexpr uint64_t mib = uint64_t{1} << 20;

// What RNG_test prints once, before its first length. The blank line at the end belongs to it, as
// the block of the first length follows directly.
constexpr const char* banner = "RNG_test using PractRand version 0.94\n"
                               "RNG = RNG_stdin32, seed = unknown\n"
                               "test set = expanded, folding = standard (32 bit)\n"
                               "\n";

// One whole block for a length without anomalies: the generator's line, the length's line, a
// summary in place of a table, and the blank line that closes it. The argument has to hold both
// the amount and the power in brackets, as in "2 megabytes (2^21 bytes)".
std::string clean_at(const char* length)
{
    return std::string("rng=RNG_stdin32, seed=unknown\nlength= ") + length +
           ", time= 0.3 seconds\n  no anomalies in 63 test result(s)\n\n";
}

// crt_rand_asm_opt's full form: very suspicious at 4 MiB, failed at 8.
const std::string fails_at_8_mib = std::string(banner) + clean_at("2 megabytes (2^21 bytes)") +
                                   "rng=RNG_stdin32, seed=unknown\n"
                                   "length= 4 megabytes (2^22 bytes), time= 0.7 seconds\n"
                                   "  Test Name                         Raw       Processed     Evaluation\n"
                                   "  [Low8/32]Gap-16:A                 R= +10.1  p =  5.8e-8   very suspicious  \n"
                                   "  ...and 96 test result(s) without anomalies\n"
                                   "\n"
                                   "rng=RNG_stdin32, seed=unknown\n"
                                   "length= 8 megabytes (2^23 bytes), time= 1.1 seconds\n"
                                   "  Test Name                         Raw       Processed     Evaluation\n"
                                   "  [Low8/32]Gap-16:A                 R= +36.6  p =  6.9e-29    FAIL !!!       \n"
                                   "  [Low1/32]Gap-16:A                 R=  +6.9  p =  2.6e-5   mildly suspicious\n"
                                   "  ...and 104 test result(s) without anomalies\n"
                                   "\n";

// fixed_nrandom's full form at its last length: suspect, not failed.
const std::string suspect_at_256_mib = std::string(banner) +
                                       "rng=RNG_stdin32, seed=unknown\n"
                                       "length= 256 megabytes (2^28 bytes), time= 8.3 seconds\n"
                                       "  Test Name                         Raw       Processed     Evaluation\n"
                                       "  BCFN(2+8,13-6,T)                  R= +14.8  p =  1.7e-5   unusual          \n"
                                       "  DC6-9x1Bytes-1                    R= +10.6  p =  1.4e-5   suspicious       \n"
                                       "  Gap-16:A                          R=  +6.5  p =  6.0e-5   mildly suspicious\n"
                                       "  FPF-14+6/16:all                   R=  -8.9  p =1-2.5e-8   very suspicious  \n"
                                       "  ...and 114 test result(s) without anomalies\n"
                                       "\n";

TEST(practrand_result, fails_at_the_first_length_with_a_fail)
{
    // 1 GiB was asked for and the output ends at 8 MiB, yet this is no error: RNG_test stops at a
    // failure, so a FAIL makes a short run complete. The same output without one would count as
    // ended early.
    const engine_result result = practrand_result(fails_at_8_mib, true, 1024 * mib);
    EXPECT_EQ(result.judged, verdict::failed) << result.problem;
    EXPECT_EQ(result.problem, "");
    EXPECT_EQ(result.fails_at, 8 * mib);
    EXPECT_EQ(result.bytes_tested, 8 * mib);
    // Only the row that failed is listed. The mildly suspicious row beside it is left out, and so
    // is the very suspicious one at 4 MiB, which belongs to an earlier length.
    EXPECT_EQ(result.findings, std::vector<std::string>{"[Low8/32]Gap-16:A, p = 6.9e-29"});
}

TEST(practrand_result, findings_most_extreme_first_and_a_handful_at_most)
{
    // pd_rand_base_mul's sample form at 1 MiB; p-values past a double's range.
    const std::string output = std::string(banner) +
                               "rng=RNG_stdin8, seed=unknown\n"
                               "length= 1 megabyte (2^20 bytes), time= 0.2 seconds\n"
                               "  Test Name                         Raw       Processed     Evaluation\n"
                               "  BCFN(2+1,13-7,T)                  R= +55.4  p =  2.6e-17    FAIL !         \n"
                               "  BCFN(2+3,13-8,T)                  R= +17.9  p =  1.7e-5   mildly suspicious\n"
                               "  DC6-9x1Bytes-1                    R= +10.3  p =  1.2e-5   suspicious       \n"
                               "  BRank(12):128(2)                  R= +2743  p~=  1.0e-826   FAIL !!!!!!!   \n"
                               "  BRank(12):256(1)                  R= +4695  p~=  2e-1414    FAIL !!!!!!!!  \n"
                               "  [Low1/8]BCFN(2+0,13-9,T)          R= +88.6  p =  4.8e-21    FAIL !!        \n"
                               "  [Low1/8]BCFN(2+2,13-9,T)          R=+104.9  p =  1.0e-24    FAIL !!        \n"
                               "  [Low1/8]BCFN(2+3,13-9,T)          R= +54.5  p =  2.2e-13    FAIL           \n"
                               "  FPF-14+6/16:all                   R= -12.5  p =1-8.7e-12    FAIL           \n"
                               "  ...and 43 test result(s) without anomalies\n"
                               "\n";
    // Seven rows say FAIL and five are kept. Left out are the two mildest, 2.2e-13 and 1-8.7e-12,
    // the second being measured by its distance from 1.
    const engine_result result = practrand_result(output, true, 1024 * mib);
    EXPECT_EQ(result.judged, verdict::failed) << result.problem;
    EXPECT_EQ(result.fails_at, mib);
    // As doubles, 2e-1414 and 1.0e-826 would both become 0, the smallest double being about
    // 4.9e-324, and their order would be lost. They can be told apart only by the exponent as
    // printed. The findings also keep the p-value's own text, with "p~=" spaced out as "p ~=".
    const std::vector<std::string> expected = {
        "BRank(12):256(1), p ~= 2e-1414",        "BRank(12):128(2), p ~= 1.0e-826",
        "[Low1/8]BCFN(2+2,13-9,T), p = 1.0e-24", "[Low1/8]BCFN(2+0,13-9,T), p = 4.8e-21",
        "BCFN(2+1,13-7,T), p = 2.6e-17",
    };
    EXPECT_EQ(result.findings, expected);
}

TEST(practrand_result, a_stream_of_zeros_fails_at_its_first_length)
{
    // `head -c 1048576 /dev/zero | RNG_test stdin8 -tlmax 1MB`: raw figures
    // past their column's width, p-values rounded to 0, every result shown.
    const std::string output = "RNG_test using PractRand version 0.94\n"
                               "RNG = RNG_stdin8, seed = unknown\n"
                               "test set = core, folding = standard (8 bit)\n"
                               "\n"
                               "rng=RNG_stdin8, seed=unknown\n"
                               "length= 1 megabyte (2^20 bytes), time= 0.0 seconds\n"
                               "  Test Name                         Raw       Processed     Evaluation\n"
                               "  BCFN(2+0,13-7,T)                  R>+99999  p = 0           FAIL !!!!!!!!  \n"
                               "  BCFN(2+2,13-8,T)                  R=+90156  p = 0           FAIL !!!!!!!!  \n"
                               "  BCFN(2+4,13-8,T)                  R=+21431  p =  5e-5440    FAIL !!!!!!!!  \n"
                               "  DC6-9x1Bytes-1                    R>+99999  p = 0           FAIL !!!!!!!!  \n"
                               "  BRank(12):128(2)                  R= +3748  p~=  3e-1129    FAIL !!!!!!!!  \n"
                               "  mod3n(5):(9,9-6)                  R=+336.2  p =  1.2e-115   FAIL !!!!!     \n"
                               "\n";
    // The table has no closing count of other results, since every result is shown, so the blank
    // line alone has to end it. The first row has "R>+99999" with no gap before the sign, so the
    // columns cannot be told apart by spaces alone.
    const engine_result result = practrand_result(output, true, mib);
    EXPECT_EQ(result.judged, verdict::failed) << result.problem;
    EXPECT_EQ(result.problem, "");
    EXPECT_EQ(result.fails_at, mib);
    // A p of 0 ranks before any p that is printed with an exponent, and the three zeros stay in
    // the order in which they were printed. After them comes 5e-5440, then 3e-1129, and 1.2e-115
    // is the sixth and falls off the list.
    const std::vector<std::string> expected = {
        "BCFN(2+0,13-7,T), p = 0",       "BCFN(2+2,13-8,T), p = 0",        "DC6-9x1Bytes-1, p = 0",
        "BCFN(2+4,13-8,T), p = 5e-5440", "BRank(12):128(2), p ~= 3e-1129",
    };
    EXPECT_EQ(result.findings, expected);
}

// The row is one line of the table without its line break, which the test adds. The verdict is the
// one for the whole output, in which this row is the only one that says anything.
struct row_case {
    const char* row;
    verdict judged;
};

class practrand_row_form : public testing::TestWithParam<row_case> {};

// Every form of row RNG_test 0.94 prints, alone in the table of the last
// length: the rows after the first few are its own lines from this suite's
// streams and from zeros, ones and ramps of bytes; the rest set its
// documented forms in the same columns.
TEST_P(practrand_row_form, is_read_and_judged)
{
    // The length printed and the length asked for are both 1 MiB. The row thus stands in the last
    // table, where a suspicious result still counts, and its evaluation alone decides the verdict.
    const row_case& c = GetParam();
    const std::string output = std::string(banner) +
                               "rng=RNG_stdin32, seed=unknown\n"
                               "length= 1 megabyte (2^20 bytes), time= 0.1 seconds\n"
                               "  Test Name                         Raw       Processed     Evaluation\n" +
                               c.row + "\n  ...and 62 test result(s) without anomalies\n\n";
    const engine_result result = practrand_result(output, true, mib);
    // An empty problem is checked apart from the verdict, and first, so that when a row cannot be
    // read the reason for it is shown.
    EXPECT_EQ(result.problem, "") << c.row;
    EXPECT_EQ(result.judged, c.judged) << c.row;
}

// The evaluation's words decide, whatever the letter case: FAIL with any number of marks is
// failed, "suspicious" and "very suspicious" are suspect, and "normal", "unusual" and "mildly
// suspicious" pass. The p-value does not decide: 2.1e-6 is called unusual and passes, while 1.4e-5
// is called suspicious and is suspect. Among the forms to be read are "fail" and "pass" in quotes
// where p would stand, p~=, 1-x with or without a space before it, and columns squeezed to single
// spaces. The tests are numbered, since googletest allows only letters, digits and underscores in
// their names.
INSTANTIATE_TEST_SUITE_P(
    rows, practrand_row_form,
    testing::Values(
        row_case{"  Gap-16:B                          R>+99999  p = 0           FAIL !!!!!!!!  ", verdict::failed},
        row_case{"  FPF-14+6/4:cross                  R<-99999  p = 1           FAIL !!!!!!!!  ", verdict::failed},
        row_case{"  FPF-14+6/16:all                   R= -12.5  p =1-8.7e-12    FAIL           ", verdict::failed},
        row_case{"  BCFN(2+1,13-7,T)                  R= +55.4  p =  2.6e-17    FAIL !         ", verdict::failed},
        row_case{"  [Low1/8]BCFN(2+0,13-9,T)          R= +88.6  p =  4.8e-21    FAIL !!        ", verdict::failed},
        row_case{"  mod3n(5):(8,9-6)                  R=+739.5  p =  2.2e-253   FAIL !!!!!!    ", verdict::failed},
        row_case{"  BRank(12):256(1)                  R= +5405  p~=  3e-1628    FAIL !!!!!!!!  ", verdict::failed},
        row_case{"  Gap-16:!                          R=+99999      \"fail\"      FAIL !!!!!!!!  ", verdict::failed},
        row_case{"BCFN(2+0,13-7,T) R>+99999 p = 0 FAIL !!!!!!!!", verdict::failed},
        row_case{"  FPF-14+6/64:(4,14-8)              R=  +8.8  p =  2.1e-6   unusual          ", verdict::passed},
        row_case{"  BCFN(2+0,13-7,T)                  R= +15.0  p =  3.8e-5   mildly suspicious", verdict::passed},
        row_case{"  DC6-9x1Bytes-1                    R= +10.6  p =  1.4e-5   suspicious       ", verdict::suspect},
        row_case{"  FPF-14+6/64:(3,14-8)              R= +14.4  p =  2.0e-10  very suspicious  ", verdict::suspect},
        row_case{"  FPF-14+6/16:all                   R=  -8.9  p = 1-2.5e-8  VERY SUSPICIOUS  ", verdict::suspect},
        row_case{"  BCFN(2+0,13-7,T)                  R=  +1.0  p = 0.301     normal           ", verdict::passed},
        row_case{"  DummyTest                         R=  +0.4  p~= 0.4       normal", verdict::passed},
        row_case{"  Gap-16:!                          R=  +0.0      \"pass\"      normal", verdict::passed},
        row_case{"DC6-9x1Bytes-1 R=  +0.4 p =1-1.1e-3 unusual", verdict::passed}),
    [](const testing::TestParamInfo<row_case>& info) { return "row_" + std::to_string(info.index); });

TEST(practrand_result, passes_a_clean_run_to_its_length)
{
    const std::string output = std::string(banner) + clean_at("1 megabyte (2^20 bytes)") +
                               "rng=RNG_stdin32, seed=unknown\n"
                               "length= 2 megabytes (2^21 bytes), time= 0.4 seconds\n"
                               "  Test Name                         Raw       Processed     Evaluation\n"
                               "  DC6-9x1Bytes-1                    R=  -4.1  p =1-6.2e-3   unusual          \n"
                               "  Gap-16:!                          R=  +0.0      \"pass\"      normal\n"
                               "  ...and 83 test result(s) without anomalies\n"
                               "\n";
    // The last table holds an unusual row and one with "pass" in place of a p-value. Neither
    // changes the verdict, and neither may appear among the findings, which stay empty on a pass.
    const engine_result result = practrand_result(output, true, 2 * mib);
    EXPECT_EQ(result.judged, verdict::passed) << result.problem;
    EXPECT_EQ(result.problem, "");
    EXPECT_FALSE(result.fails_at);
    EXPECT_EQ(result.bytes_tested, 2 * mib);
    EXPECT_TRUE(result.findings.empty());
}

TEST(practrand_result, a_length_printed_rounded_is_the_one_asked_for)
{
    // -tlmax 3MB ends on "3.000 megabytes"; a length short of a whole KiB
    // is tested to the KiB below it.
    const std::string output =
        std::string(banner) + clean_at("2 megabytes (2^21 bytes)") + clean_at("3.000 megabytes (2^21.585 bytes)");
    // 3 MiB and 100 bytes are 3145828 bytes, or 3072 whole KiB, which is 3 MiB again. The printed
    // power 2^21.585 is rounded and gives only roughly that number, so the length has to be
    // matched with some tolerance. bytes_tested must then be the exact 3145728 and not a value
    // worked out from the rounded text.
    const engine_result result = practrand_result(output, true, 3 * mib + 100);
    EXPECT_EQ(result.judged, verdict::passed) << result.problem;
    EXPECT_EQ(result.bytes_tested, 3 * mib);
}

TEST(practrand_result, suspect_for_suspicious_results_at_the_last_length)
{
    // The asked length equals the printed one, so this is the last table and its suspicious rows
    // count.
    const engine_result result = practrand_result(suspect_at_256_mib, true, 256 * mib);
    EXPECT_EQ(result.judged, verdict::suspect) << result.problem;
    EXPECT_EQ(result.problem, "");
    EXPECT_FALSE(result.fails_at);
    EXPECT_EQ(result.bytes_tested, 256 * mib);
    // 1-2.5e-8 comes first because it lies 2.5e-8 from 1, nearer to its end of the range than
    // 1.4e-5 is to 0. The unusual and mildly suspicious rows are not listed, although 1.7e-5 is
    // almost as small as the 1.4e-5 that is: the word chooses the rows, and the p-value only
    // orders them.
    const std::vector<std::string> expected = {"FPF-14+6/16:all, p = 1-2.5e-8", "DC6-9x1Bytes-1, p = 1.4e-5"};
    EXPECT_EQ(result.findings, expected);
}

TEST(practrand_result, suspicious_results_before_the_last_length_pass)
{
    // A table where every result is anomalous has no count of the others.
    const std::string output = std::string(banner) +
                               "rng=RNG_stdin32, seed=unknown\n"
                               "length= 1 megabyte (2^20 bytes), time= 0.1 seconds\n"
                               "  Test Name                         Raw       Processed     Evaluation\n"
                               "  DC6-9x1Bytes-1                    R= +10.6  p =  1.4e-5   suspicious       \n"
                               "\n" +
                               clean_at("2 megabytes (2^21 bytes)");
    // The suspicion at 1 MiB is gone at 2 MiB, the last length, so the run passes. This differs
    // from a FAIL, which settles the verdict at whatever length it appears.
    const engine_result result = practrand_result(output, true, 2 * mib);
    EXPECT_EQ(result.judged, verdict::passed) << result.problem;
}

// An output that must not be taken for a result, with the exact text of the reason expected. The
// output is a std::string and not a C string because one case holds zero bytes, at which a C
// string would end. exited_cleanly stands for how RNG_test ended, which the text alone does not
// show.
struct broken_case {
    const char* what;
    std::string output;
    bool exited_cleanly;
    const char* problem;
};

class practrand_broken : public testing::TestWithParam<broken_case> {};

TEST_P(practrand_broken, is_an_error_that_says_why)
{
    const broken_case& c = GetParam();
    // Each case asks for 4 MiB, so an output that is whole up to 2 MiB is still short of its goal.
    const engine_result result = practrand_result(c.output, c.exited_cleanly, 4 * mib);
    EXPECT_EQ(result.judged, verdict::error) << c.what;
    EXPECT_EQ(result.problem, c.problem) << c.what;
    // An error says nothing about the stream itself, so no length may be named as the one where it
    // failed.
    EXPECT_FALSE(result.fails_at) << c.what;
}

// Two good blocks, up to half of the 4 MiB asked for. A case built on this goes wrong only through
// what is appended or through the exit status, and its message can name 2 MiB as the last length
// that was finished.
const std::string two_clean =
    std::string(banner) + clean_at("1 megabyte (2^20 bytes)") + clean_at("2 megabytes (2^21 bytes)");

// Where some length was finished, the reason names the last complete one: a block for 4 MiB that
// breaks off does not count, so it says 2 MiB. The row cut at "p =  6" must not be read as a
// p-value of 6. The line about standard input can come before the banner too, as standard error is
// read along with the output. Quoted lines lose their indent and are cut to 60 characters with
// "..." after them; the 50 characters of the length's line fit whole. The binary case gives its
// size of 10, so that the two zero bytes at its end are kept.
INSTANTIATE_TEST_SUITE_P(
    outputs, practrand_broken,
    testing::Values(
        broken_case{"input ended early, standard error read too", two_clean + "error reading standard input\n", true,
                    "RNG_test's input ended after 2 MiB, short of 4 MiB"},
        broken_case{"no input at all", "error reading standard input\nRNG_test using PractRand version 0.94\n", true,
                    "RNG_test's input ended before its first length, short of 4 MiB"},
        broken_case{"killed", two_clean, false, "RNG_test did not end by itself with status 0 (after 2 MiB)"},
        broken_case{"cut inside a row",
                    two_clean + "rng=RNG_stdin32, seed=unknown\nlength= 4 megabytes (2^22 bytes), time= 0.7 seconds\n"
                                "  Test Name                         Raw       Processed     Evaluation\n"
                                "  [Low8/32]Gap-16:A                 R= +36.6  p =  6",
                    true, "RNG_test's output was cut short after 2 MiB"},
        broken_case{"cut before a summary's count",
                    two_clean + "rng=RNG_stdin32, seed=unknown\nlength= 4 megabytes (2^22 bytes), time= 0.7 seconds\n",
                    true, "RNG_test's output was cut short after 2 MiB"},
        broken_case{"cut in the banner", "RNG_test using PractRand ver", true,
                    "RNG_test's output was cut short before its first length"},
        broken_case{"nothing", "", true, "no output from RNG_test"},
        broken_case{"another program's", "#=====\n#   dieharder version 3.31.1\n", true,
                    "not RNG_test's output: it begins \"#=====\""},
        broken_case{"bytes", std::string("\x89PNG\r\n\x1a\n\0\0", 10), true,
                    "not RNG_test's output: it begins \"\x89PNG\""},
        broken_case{"a row it cannot read",
                    std::string(banner) + "rng=RNG_stdin32, seed=unknown\n"
                                          "length= 1 megabyte (2^20 bytes), time= 0.1 seconds\n"
                                          "  Test Name                         Raw       Processed     Evaluation\n"
                                          "  DC6-9x1Bytes-1                    R= +10.6  p =  1.4e-5   alarming\n\n",
                    true,
                    "a line RNG_test does not print: \"DC6-9x1Bytes-1                    R= +10.6  p =  "
                    "1.4e-5   al...\""},
        broken_case{"lengths that do not grow",
                    std::string(banner) + clean_at("2 megabytes (2^21 bytes)") + clean_at("1 megabyte (2^20 bytes)"),
                    true,
                    "a length RNG_test's output does not give as it should: \"length= 1 megabyte (2^20 bytes), "
                    "time= 0.3 seconds\""}),
    [](const testing::TestParamInfo<broken_case>& info) { return "case_" + std::to_string(info.index); });

TEST(practrand_arguments, the_word_width_and_the_lengths_in_its_own_units)
{
    // Only the first argument and the last four are fixed here. What stands between them is left
    // open, so other options can change without touching this test; the size is asserted first
    // because the last four are taken by iterators counted back from the end.
    const std::vector<std::string> gib = practrand_arguments(8, 1024 * mib);
    ASSERT_GE(gib.size(), 5u);
    EXPECT_EQ(gib.front(), "stdin8");
    const std::vector<std::string> ends = {"-tlmin", "1MB", "-tlmax", "1GB"};
    EXPECT_EQ(std::vector<std::string>(gib.end() - 4, gib.end()), ends);

    // A length is given in the largest unit that divides it: 1.5 MiB is no whole number of
    // megabytes and becomes 1536KB, while 3 MiB and 100 bytes drop the rest and become 3MB. The
    // first length is 1MB unless the last is shorter, and then it is the same, as with 512KB. 10
    // bytes are raised to 1KB, the least that is asked for. A width of 12 bits has no form of its
    // own and falls back to plain stdin.
    struct {
        int word_bits;
        uint64_t to;
        const char* source;
        const char* tlmin;
        const char* tlmax;
    } const cases[] = {
        {32, 3 * mib + 100, "stdin32", "1MB", "3MB"},
        {64, 1536 * 1024, "stdin64", "1MB", "1536KB"},
        {16, 512 * 1024, "stdin16", "512KB", "512KB"},
        {12, 10, "stdin", "1KB", "1KB"},
    };
    for (const auto& c : cases) {
        const std::vector<std::string> arguments = practrand_arguments(c.word_bits, c.to);
        EXPECT_EQ(arguments.front(), c.source);
        const std::vector<std::string> expected = {"-tlmin", c.tlmin, "-tlmax", c.tlmax};
        // Compared as a whole and in order, since each limit has to follow directly after the
        // option it belongs to.
        EXPECT_EQ(std::vector<std::string>(arguments.end() - 4, arguments.end()), expected) << c.to;
    }
}

TEST(practrand_version, from_its_own_line_or_its_banner)
{
    // Both lines name the same version here; the next case has only the program's own line, ended
    // with a carriage return that must not become part of the version. Text with neither line, or
    // no text, gives an empty string and not an error.
    EXPECT_EQ(practrand_version("RNG_test using PractRand version 0.94\nRNG_test version 0.94\n"
                                "A command line tool for testing RNGs with the PractRand library.\n"),
              "0.94");
    EXPECT_EQ(practrand_version("RNG_test version 0.95\r\n"), "0.95");
    EXPECT_EQ(practrand_version("usage: something else\n"), "");
    EXPECT_EQ(practrand_version(""), "");
}

}  // namespace
