#include "streamtest/run_tests.h"

#include <gtest/gtest.h>

#include "stream_tests/all_tests.h"
#include "stream_tests/tests/ideal_stream.h"

namespace {

// A stream of the given bytes, then its end.
class fixed_source : public byte_source {
public:
    explicit fixed_source(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}
    // Gives what is left when less than count remains, then 0 bytes on each later call, which
    // marks the end. The error text is left alone, so the end is not a failure.
    void fill(uint8_t* buffer, uint32_t count, uint32_t& got, std::string&) override
    {
        got = static_cast<uint32_t>(std::min<size_t>(count, bytes_.size() - at_));
        std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(at_), got, buffer);
        at_ += got;
    }
    bool may_wait() const override { return false; }

private:
    std::vector<uint8_t> bytes_;
    size_t at_ = 0;
};

// Hooks not given are passed as empty functions, so run_tests has to do without them.
run_outcome run_on(const std::vector<uint8_t>& bytes, std::vector<uint64_t> lengths, unsigned jobs,
                   std::function<bool(const length_results&)> done = {})
{
    run_plan plan{std::move(lengths), 8, jobs};
    return run_tests(std::make_shared<fixed_source>(bytes), plan, {std::move(done), {}, {}});
}

}  // namespace

// The results at each length are those of the tests reading the stream up
// to it, on one thread or many.
TEST(run_tests, results_at_each_length_on_any_number_of_threads)
{
    const std::vector<uint8_t> bytes = ideal_stream{5}.bytes(3 << 20);
    const run_outcome one = run_on(bytes, {1 << 20, 2 << 20, 3 << 20}, 1);
    const run_outcome many = run_on(bytes, {1 << 20, 2 << 20, 3 << 20}, 7);
    ASSERT_EQ(one.lengths.size(), 3u);
    EXPECT_FALSE(one.ended_early);
    EXPECT_EQ(one.bytes_read, uint64_t{3} << 20);
    // The reference reads 2 MiB in one call and gives results once. The run has already given
    // results at 1 MiB by then, so a match shows that asking midway does not disturb the tests.
    stream_tests direct = make_stream_tests({8});
    std::vector<test_result> expected;
    for (auto& test : direct) {
        test->read(bytes.data(), 2 << 20);
        test->results(expected);
    }
    ASSERT_EQ(many.lengths.size(), 3u);
    EXPECT_EQ(one.lengths[1].bytes, uint64_t{2} << 20);
    // The whole stream's results come first, then each fold's, named so.
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(one.lengths[1].results[i].name, expected[i].name);
        // Compared exactly, with no tolerance.
        EXPECT_EQ(one.lengths[1].results[i].p, expected[i].p);
    }
    // rfind from position 0 can match only at the very start, so this checks the prefix.
    EXPECT_EQ(one.lengths[1].results[expected.size()].name.rfind("[Low1/8] ", 0), 0u);
    for (size_t l = 0; l < 3; ++l) {
        ASSERT_EQ(one.lengths[l].results.size(), many.lengths[l].results.size());
        for (size_t i = 0; i < one.lengths[l].results.size(); ++i)
            EXPECT_EQ(one.lengths[l].results[i].p, many.lengths[l].results[i].p);
    }
}

TEST(run_tests, stops_where_asked_and_tests_a_short_stream_to_its_end)
{
    const std::vector<uint8_t> bytes = ideal_stream{6}.bytes((5 << 20) / 2 + 100);
    int seen = 0;
    const run_outcome stopped =
        run_on(bytes, {1 << 20, 2 << 20, 4 << 20}, 3, [&](const length_results&) { return ++seen < 1; });
    EXPECT_EQ(stopped.lengths.size(), 1u);
    EXPECT_FALSE(stopped.ended_early);

    const run_outcome short_one = run_on(bytes, {1 << 20, 2 << 20, 4 << 20}, 3);
    ASSERT_EQ(short_one.lengths.size(), 3u);
    EXPECT_TRUE(short_one.ended_early);
    EXPECT_EQ(short_one.lengths[2].bytes, bytes.size());
    EXPECT_EQ(short_one.bytes_read, bytes.size());

    // Ending on a length's very end adds no length of its own.
    const std::vector<uint8_t> exact(bytes.begin(), bytes.begin() + (2 << 20));
    const run_outcome on_edge = run_on(exact, {1 << 20, 2 << 20, 4 << 20}, 2);
    EXPECT_EQ(on_edge.lengths.size(), 2u);
    EXPECT_TRUE(on_edge.ended_early);

    const run_outcome empty = run_on({}, {1 << 20}, 2);
    EXPECT_TRUE(empty.lengths.empty());
    EXPECT_TRUE(empty.ended_early);

    // Short of its first length, nothing is tested: its end is no length.
    const std::vector<uint8_t> few(bytes.begin(), bytes.begin() + 100 * 1024);
    const run_outcome too_short = run_on(few, {1 << 20, 2 << 20}, 2);
    EXPECT_TRUE(too_short.lengths.empty());
    EXPECT_TRUE(too_short.ended_early);
    EXPECT_EQ(too_short.bytes_read, few.size());
}

namespace {

// A stream whose second block cannot be had.
class failing_source : public byte_source {
public:
    void fill(uint8_t* buffer, uint32_t count, uint32_t& got, std::string&) override
    {
        if (blocks_++ > 0)
            throw std::bad_alloc();
        std::fill_n(buffer, count, uint8_t{7});
        got = count;
    }
    bool may_wait() const override { return false; }

private:
    int blocks_ = 0;
};

}  // namespace

// A shortage on any thread stops the run, which says so, rather than the
// process.
TEST(run_tests, a_shortage_of_memory_stops_the_run_and_says_so)
{
    run_plan plan{{1 << 20, 4 << 20}, 8, 3};
    const run_outcome outcome = run_tests(std::make_shared<failing_source>(), plan, {});
    EXPECT_TRUE(outcome.aborted);
    EXPECT_NE(outcome.problem.find("out of memory"), std::string::npos) << outcome.problem;
    EXPECT_FALSE(outcome.ended_early);
    EXPECT_LE(outcome.lengths.size(), 1u);
}
