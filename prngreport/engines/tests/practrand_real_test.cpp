// The real RNG_test, where it is on PATH, fed by samplestream: the lines it
// prints are the ones practrand_result reads. Skipped without it: PractRand
// is not a package, and a user's machine has it only where they built it.
#include <gtest/gtest.h>

#include "prngreport/engines/practrand.h"
#include "prngreport/process/find_program.h"
#include "prngreport/process/pipeline.h"

namespace {

constexpr uint64_t mib = uint64_t{1} << 20;

engine_result tested(const std::vector<std::string>& stream, int word_bits, uint64_t to)
{
    std::vector<std::string> test = {find_program("RNG_test")};
    for (const std::string& argument : practrand_arguments(word_bits, to))
        test.push_back(argument);
    pipeline_limits limits;
    limits.seconds = 100;
    const pipeline_run run = run_pipeline({{stream, false}, {test, false}}, {}, limits);
    EXPECT_EQ(run.stopped, "");
    return practrand_result(run.output, exited_cleanly(run.children.back()), to);
}

class real_practrand : public testing::Test {
protected:
    void SetUp() override
    {
        if (find_program("RNG_test").empty())
            GTEST_SKIP() << "RNG_test is not on PATH (PractRand's, built by its user)";
    }
};

TEST_F(real_practrand, fails_a_bad_stream_at_its_first_length)
{
    const engine_result result = tested({SAMPLESTREAM, "crt_rand"}, 8, 4 * mib);
    EXPECT_EQ(result.judged, verdict::failed) << result.problem;
    EXPECT_EQ(result.fails_at, mib);
    EXPECT_FALSE(result.findings.empty());
}

// Every word the same: raw figures past their column (R>+99999), p rounded
// to 0, in each word width.
TEST_F(real_practrand, fails_a_stream_of_zeros_at_its_first_length)
{
    for (const int word_bits : {8, 32, 64}) {
        const engine_result result = tested({"cat", "/dev/zero"}, word_bits, 4 * mib);
        EXPECT_EQ(result.judged, verdict::failed) << word_bits << ": " << result.problem;
        EXPECT_EQ(result.fails_at, mib) << word_bits;
    }
}

TEST_F(real_practrand, reaches_the_length_asked_for_on_a_good_one)
{
    const engine_result result = tested({SAMPLESTREAM, "csp_rand", "--form", "full"}, 32, 3 * mib);
    // Ideal bytes end SUSPECT now and then; never anything else.
    EXPECT_TRUE(result.judged == verdict::passed || result.judged == verdict::suspect) << result.problem;
    EXPECT_EQ(result.bytes_tested, 3 * mib);
}

TEST_F(real_practrand, a_stream_that_ends_early_is_an_error)
{
    const engine_result result = tested({SAMPLESTREAM, "csp_rand", "--bytes", "2500000"}, 8, 4 * mib);
    EXPECT_EQ(result.judged, verdict::error);
    EXPECT_EQ(result.problem, "RNG_test's input ended after 2 MiB, short of 4 MiB");
}

}  // namespace
