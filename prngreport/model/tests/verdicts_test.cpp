// A stream's verdict from its engines' and a generator's from its streams'.
#include <gtest/gtest.h>

#include "generators/find_generator.h"
#include "prngreport/model/verdicts.h"

namespace {

constexpr verdict N = verdict::not_run, E = verdict::error, I = verdict::incomplete, P = verdict::passed,
                  S = verdict::suspect, F = verdict::failed;
constexpr uint64_t MiB = 1 << 20;

engine_result engine(verdict judged, std::optional<uint64_t> fails_at = std::nullopt)
{
    engine_result result;
    result.judged = judged;
    result.fails_at = fails_at;
    return result;
}

// dieharder's result as the battery leaves it: one test a verdict, each
// drawing `drawn` bytes.
void dieharder(stream_outcome& stream, verdict judged, uint64_t drawn)
{
    engine_result& result = put_engine(stream, "dieharder", engine(judged));
    result.by_test = true;
    if (judged == P || judged == S || judged == F) {
        test_outcome test;
        test.test = "diehard_runs";
        test.judged = judged;
        test.bytes_drawn = drawn;
        result.tests = {test};
    }
}

TEST(verdicts_test, a_stream_takes_the_worst_of_its_engines_and_the_shortest_failing_length)
{
    struct case_ {
        verdict streamtest;
        std::optional<uint64_t> streamtest_fails;
        verdict die;
        verdict practrand;
        std::optional<uint64_t> practrand_fails;
        verdict overall;
        std::optional<uint64_t> fails_at;
    };
    const case_ cases[] = {
        {P, {}, P, P, {}, P, {}},
        // An engine not run adds nothing; none run leaves the stream not run.
        {P, {}, N, N, {}, P, {}},
        {N, {}, N, N, {}, N, {}},
        {N, {}, S, N, {}, S, {}},
        // A failure stands beside an error, a partial result or a pass,
        // at the shortest length any failing engine gives.
        {F, 256 * MiB, P, F, 512 * MiB, F, 256 * MiB},
        {F, 256 * MiB, F, F, 512 * MiB, F, 3 * MiB},
        {P, {}, E, F, 64 * MiB, F, 64 * MiB},
        {I, {}, P, F, 32 * MiB, F, 32 * MiB},
        // No PASSED while an engine is in error or has not all its results.
        {P, {}, E, P, {}, E, {}},
        {S, {}, I, N, {}, I, {}},
        {I, {}, E, N, {}, E, {}},
        {S, {}, P, P, {}, S, {}},
        // A failure of unknown length is still a failure.
        {F, {}, P, N, {}, F, {}},
    };
    for (const case_& each : cases) {
        SCOPED_TRACE(testing::Message() << verdict_name(each.streamtest) << " " << verdict_name(each.die) << " "
                                        << verdict_name(each.practrand));
        std::vector<generator_report> generators(1);
        generators[0].row = find_generator("crt_rand");
        stream_outcome& stream = generators[0].streams.sample;
        put_engine(stream, "streamtest", engine(each.streamtest, each.streamtest_fails));
        dieharder(stream, each.die, 3 * MiB);
        put_engine(stream, "practrand", engine(each.practrand, each.practrand_fails));
        generators[0].streams.full = stream;
        settle_verdicts(generators);
        EXPECT_EQ(verdict_name(stream.overall), std::string(verdict_name(each.overall)));
        EXPECT_EQ(stream.fails_at, each.fails_at);
        EXPECT_EQ(verdict_name(generators[0].judged), std::string(verdict_name(each.overall)));
    }
}

TEST(verdicts_test, dieharder_fails_at_the_fewest_bytes_a_failing_test_needed)
{
    engine_result stream;
    stream.problem.clear();
    stream.by_test = true;
    const std::pair<verdict, uint64_t> tests[] = {{P, 10 * MiB}, {F, 40 * MiB}, {S, 1 * MiB}, {F, 0}, {F, 90 * MiB}};
    for (const auto& [judged, drawn] : tests) {
        test_outcome& test = stream.tests.emplace_back();
        test.test = "test_" + std::to_string(stream.tests.size());
        test.judged = judged;
        test.bytes_drawn = drawn;
    }
    // A suspect result failed by its re-run: it needed the skipped part too.
    stream.tests[4].rerun = retest{};
    stream.tests[4].rerun->skip = 90 * MiB;
    stream.tests[4].rerun->bytes_drawn = 5 * MiB;
    stream.tests[1].rerun = retest{};
    stream.tests[1].rerun->skip = 4 * MiB;
    stream.tests[1].rerun->bytes_drawn = 30 * MiB;
    stream.judged = worst_of(stream.tests);

    const engine_result result = by_test_summary(stream);
    EXPECT_EQ(result.judged, F);
    EXPECT_EQ(result.fails_at, 34 * MiB) << "test_2 re-run, counted from the stream's start; test_4 drew nothing";
    EXPECT_EQ(result.bytes_tested, 95 * MiB);
    EXPECT_EQ(result.findings, (std::vector<std::string>{"test_2", "test_4", "test_5"}));
}

TEST(verdicts_test, a_generator_takes_the_worst_of_its_streams_and_strict_asks_all_passed)
{
    std::vector<generator_report> generators(2);
    generators[0].row = find_generator("pd_rand");
    put_engine(generators[0].streams.sample, "streamtest", engine(F, 512 * MiB));
    put_engine(generators[0].streams.full, "streamtest", engine(F, 128 * MiB));
    put_engine(generators[0].streams.full, "practrand", engine(S));
    // A user's stream has no full form: its full stream counts for nothing.
    generators[1].name = "mine";
    put_engine(generators[1].streams.sample, "streamtest", engine(P));
    settle_verdicts(generators);
    EXPECT_EQ(generators[0].judged, F);
    EXPECT_EQ(generators[0].fails_at, 128 * MiB);
    EXPECT_EQ(generators[1].judged, P);
    EXPECT_FALSE(generators[1].fails_at);
    EXPECT_FALSE(all_passed(generators));
    EXPECT_TRUE(all_passed({generators[1]}));

    // A suite row with a stream not run is not all passed.
    put_engine(generators[0].streams.sample, "streamtest", engine(P));
    put_engine(generators[0].streams.full, "streamtest", engine(N));
    put_engine(generators[0].streams.full, "practrand", engine(N));
    settle_verdicts(generators);
    EXPECT_EQ(generators[0].judged, P);
    EXPECT_FALSE(all_passed(generators));
}

// An engine in error or collected before its results were all in is a
// part of the report that failed (exit status 1); one not run is not.
TEST(verdicts_test, an_engine_s_error_is_a_failure_of_the_report)
{
    generator_report generator;
    generator.name = "mine";
    generator.rate.measured = true;
    EXPECT_FALSE(has_failure(generator));
    engine_named(generator.streams.full, "practrand").problem = "RNG_test not found on PATH";
    EXPECT_FALSE(has_failure(generator));
    for (const verdict judged : {E, I}) {
        generator_report broken = generator;
        put_engine(broken.streams.sample, "streamtest", engine(judged));
        EXPECT_TRUE(has_failure(broken)) << verdict_name(judged);
        broken = generator;
        put_engine(broken.streams.full, "practrand", engine(judged));
        EXPECT_TRUE(has_failure(broken)) << verdict_name(judged);
    }
}

TEST(verdicts_test, lengths_in_powers_of_two)
{
    const std::pair<uint64_t, const char*> cases[] = {
        {0, "0 B"},
        {512, "512 B"},
        {1024, "1 KiB"},
        {64 * 1024, "64 KiB"},
        {256 * MiB, "256 MiB"},
        {1536 * 1024, "1.50 MiB"},
        {12345678, "11.7 MiB"},
        {MiB - 1, "1023 KiB"},
        {uint64_t(1) << 30, "1 GiB"},
        {uint64_t(3) << 40, "3 TiB"},
    };
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ(byte_length(bytes), text) << bytes;
    EXPECT_EQ(verdict_text(F, 256 * MiB), "FAILED at 256 MiB");
    EXPECT_EQ(verdict_text(F, std::nullopt), "FAILED");
    EXPECT_EQ(verdict_text(S, 256 * MiB), "SUSPECT");
    EXPECT_EQ(verdict_text(P, std::nullopt, uint64_t(1) << 30), "PASSED to 1 GiB");
    EXPECT_EQ(verdict_text(S, std::nullopt, 64 * MiB), "SUSPECT to 64 MiB");
    EXPECT_EQ(verdict_text(F, 16 * MiB, 64 * MiB), "FAILED at 16 MiB");
    EXPECT_EQ(verdict_text(E, std::nullopt, 64 * MiB), "ERROR");
}

// A PASSED or SUSPECT verdict holds to the longest length an engine that
// judged the stream reached (an engine not run reached none), a
// generator's to the shortest of its streams'; a FAILED one says none.
TEST(verdicts_test, a_verdict_that_holds_says_how_far)
{
    auto tested = [](verdict judged, uint64_t bytes) {
        engine_result result = engine(judged);
        result.bytes_tested = bytes;
        return result;
    };
    std::vector<generator_report> generators(1);
    generators[0].row = find_generator("pd_rand");
    put_engine(generators[0].streams.sample, "streamtest", tested(P, 64 * MiB));
    put_engine(generators[0].streams.sample, "practrand", tested(S, 64 * MiB));
    dieharder(generators[0].streams.sample, P, 200 * MiB);
    put_engine(generators[0].streams.full, "streamtest", tested(P, 64 * MiB));
    put_engine(generators[0].streams.full, "practrand", tested(N, 0));
    settle_verdicts(generators);
    EXPECT_EQ(generators[0].streams.sample.tested_to, 200 * MiB);
    EXPECT_EQ(generators[0].streams.full.tested_to, 64 * MiB);
    EXPECT_EQ(generators[0].judged, S);
    EXPECT_EQ(generators[0].tested_to, 64 * MiB);

    put_engine(generators[0].streams.full, "practrand", tested(F, 32 * MiB)).fails_at = 32 * MiB;
    settle_verdicts(generators);
    EXPECT_EQ(generators[0].streams.sample.tested_to, 200 * MiB);
    EXPECT_FALSE(generators[0].streams.full.tested_to);
    EXPECT_FALSE(generators[0].tested_to);
    EXPECT_EQ(generators[0].fails_at, 32 * MiB);
}

TEST(verdicts_test, a_statistic_is_flagged_by_its_verdict_once_judged)
{
    white_count count;
    count.z = -10.3;
    EXPECT_TRUE(white_count_flagged(count)) << "not judged: by |z|";
    count.judged = P;
    EXPECT_FALSE(white_count_flagged(count));
    count.z = 0.2;
    count.judged = S;
    EXPECT_TRUE(white_count_flagged(count));
}

}  // namespace
