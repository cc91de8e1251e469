// The library's faults, ends and stops as a caller meets them through the
// C API, and the C++ API's layout of a generator's values as a stream.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "stream_tests/tests/ideal_stream.h"
#include "streamtest.h"
#include "streamtest.hpp"

namespace {

struct run_deleter {
    void operator()(streamtest_run* run) const { streamtest_free(run); }
};
using run_pointer = std::unique_ptr<streamtest_run, run_deleter>;

run_pointer new_run(uint64_t from, uint64_t to)
{
    run_pointer run(streamtest_new());
    EXPECT_EQ(streamtest_set_lengths(run.get(), from, to), STREAMTEST_OK);
    EXPECT_EQ(streamtest_set_jobs(run.get(), 2), STREAMTEST_OK);
    return run;
}

// Ideal bytes, to `limit`; with `stop_at` set, it asks the run to stop
// there; with `overrun`, it writes one byte more than asked.
struct test_fill {
    ideal_stream bytes{7};
    uint64_t limit = UINT64_MAX;
    uint64_t written = 0;
    streamtest_run* stop_run = nullptr;
    uint64_t stop_at = 0;
    bool overrun = false;

    static size_t call(void* context, unsigned char* buffer, size_t count)
    {
        auto& self = *static_cast<test_fill*>(context);
        if (self.stop_run != nullptr && self.written >= self.stop_at)
            streamtest_stop(self.stop_run);
        const size_t wrote = static_cast<size_t>(std::min<uint64_t>(count, self.limit - self.written));
        const std::vector<uint8_t> next = self.bytes.bytes(wrote);
        std::copy(next.begin(), next.end(), buffer);
        self.written += wrote;
        return self.overrun ? count + 1 : wrote;
    }
};

// A generator of known values, for the writers' layout.
template <typename T, T low, T high> struct counting {
    using result_type = T;
    static constexpr T min() { return low; }
    static constexpr T max() { return high; }
    T operator()()
    {
        const T value = next;
        next = value == high ? low : static_cast<T>(value + 1);
        return value;
    }
    T next = low;
};

// A generator that throws after 300,000 values.
struct failing {
    using result_type = uint32_t;
    static constexpr uint32_t min() { return 0; }
    static constexpr uint32_t max() { return UINT32_MAX; }
    uint32_t operator()()
    {
        if (++calls > 300000)
            throw std::runtime_error("the generator's device went away");
        return calls * 2654435761u;
    }
    uint32_t calls = 0;
};

// What `writer` writes in buffers of the sizes given, one after another.
template <typename Writer> std::vector<uint8_t> written(Writer writer, std::initializer_list<size_t> sizes)
{
    std::vector<uint8_t> out;
    for (size_t size : sizes) {
        std::vector<uint8_t> buffer(size);
        EXPECT_EQ(writer(buffer.data(), size), size);
        out.insert(out.end(), buffer.begin(), buffer.end());
    }
    return out;
}

}  // namespace

TEST(streamtest_library, bad_settings_are_refused_with_a_reason)
{
    run_pointer run(streamtest_new());
    ASSERT_NE(run, nullptr);
    struct refusal {
        int status;
        const char* reason;
    };
    const refusal cases[] = {
        {streamtest_set_word(run.get(), 12), "bad word width 12; give 8, 16, 32 or 64"},
        {streamtest_set_lengths(run.get(), 0, 1 << 20), "bad length 0; give a multiple of 64 bytes up to 2^60"},
        {streamtest_set_lengths(run.get(), 100, 1 << 20), "bad length 100; give a multiple of 64 bytes up to 2^60"},
        {streamtest_set_lengths(run.get(), 2 << 20, 1 << 20), "the first length is past the last"},
        {streamtest_set_jobs(run.get(), 2000), "bad job count 2000; give 0 to 1024"},
        {streamtest_set_name(run.get(), nullptr), "no name"},
        {streamtest_test(run.get(), nullptr, nullptr), "no fill function"},
    };
    for (const refusal& each : cases)
        EXPECT_EQ(each.status, STREAMTEST_BAD_ARGUMENT) << each.reason;
    // Each call says its own reason; the last is kept.
    EXPECT_STREQ(streamtest_error(run.get()), "no fill function");
    EXPECT_EQ(streamtest_set_word(nullptr, 8), STREAMTEST_BAD_ARGUMENT);
    EXPECT_EQ(streamtest_test(nullptr, test_fill::call, nullptr), STREAMTEST_BAD_ARGUMENT);
    // Nothing tested: no results to read, and reading them is safe.
    EXPECT_STREQ(streamtest_verdict(run.get()), "UNTESTED");
    EXPECT_EQ(streamtest_length_count(run.get()), 0u);
    streamtest_result result;
    EXPECT_EQ(streamtest_get_result(run.get(), 0, 0, &result), STREAMTEST_BAD_ARGUMENT);
    EXPECT_EQ(streamtest_get_failure(run.get(), 0, nullptr), STREAMTEST_BAD_ARGUMENT);

    try {
        streamtest::options settings;
        settings.word_bits = 24;
        std::mt19937 twister;
        streamtest::test_generator(twister, settings);
        ADD_FAILURE() << "word 24 taken";
    } catch (const streamtest::error& fault) {
        EXPECT_EQ(fault.status(), STREAMTEST_BAD_ARGUMENT);
        EXPECT_STREQ(fault.what(), "bad word width 24; give 8, 16, 32 or 64");
    }
}

// A stream that ends is tested to its end, which is a length of its own;
// one that gives more than it was asked ends there, with the reason.
TEST(streamtest_library, a_stream_that_ends_is_tested_to_its_end)
{
    run_pointer run = new_run(1 << 20, 8 << 20);
    test_fill fill;
    fill.limit = 2621440;
    ASSERT_EQ(streamtest_test(run.get(), test_fill::call, &fill), STREAMTEST_ENDED_EARLY);
    EXPECT_STREQ(streamtest_error(run.get()), "the stream ended at 2621440 bytes (2.5 MiB), before 2^23 bytes (8 MiB)");
    ASSERT_EQ(streamtest_length_count(run.get()), 3u);
    EXPECT_EQ(streamtest_length_bytes(run.get(), 2), 2621440u);
    EXPECT_EQ(streamtest_tested_to(run.get()), 2621440u);
    EXPECT_EQ(streamtest_bytes_read(run.get()), 2621440u);
    EXPECT_NE(std::string(streamtest_verdict(run.get())), "UNTESTED");
    EXPECT_NE(std::string(streamtest_json(run.get())).find("\"ended_early\": true"), std::string::npos);

    test_fill over;
    over.overrun = true;
    ASSERT_EQ(streamtest_test(run.get(), test_fill::call, &over), STREAMTEST_ENDED_EARLY);
    EXPECT_STREQ(streamtest_error(run.get()), "the fill wrote 1048577 bytes where 1048576 were asked");
    EXPECT_STREQ(streamtest_verdict(run.get()), "UNTESTED");
}

// A stop from the fill (or any thread) ends the run with the lengths it
// finished; the next run is not stopped by it.
TEST(streamtest_library, a_stop_ends_the_run_with_what_it_found)
{
    run_pointer run = new_run(1 << 20, uint64_t{1} << 40);
    test_fill fill;
    fill.stop_run = run.get();
    fill.stop_at = 20 << 20;  // past the blocks the run may draw ahead of its tests
    ASSERT_EQ(streamtest_test(run.get(), test_fill::call, &fill), STREAMTEST_STOPPED);
    EXPECT_GE(streamtest_length_count(run.get()), 1u);
    EXPECT_EQ(std::string(streamtest_error(run.get())).rfind("stopped after ", 0), 0u);

    ASSERT_EQ(streamtest_set_lengths(run.get(), 1 << 20, 2 << 20), STREAMTEST_OK);
    test_fill again;
    ASSERT_EQ(streamtest_test(run.get(), test_fill::call, &again), STREAMTEST_OK);
    EXPECT_EQ(streamtest_tested_to(run.get()), 2u << 20);
}

// A stop asked of the C++ API's token, even before the run began.
TEST(streamtest_library, a_stop_token_stops_the_run)
{
    std::stop_source source;
    source.request_stop();
    streamtest::options settings;
    settings.to = uint64_t{1} << 40;
    settings.stop = source.get_token();
    std::mt19937_64 twister;
    const streamtest::report found = streamtest::test_generator(twister, settings);
    EXPECT_TRUE(found.stopped);
    EXPECT_LT(found.bytes_read, uint64_t{1} << 30);
}

// The run stops at the first failing length, or with keep_going tests
// every one and finds the same; the results and failures read back whole.
TEST(streamtest_library, verdict_failing_length_and_results)
{
    // A congruential generator modulo 2^32: the low bits of its words have
    // short periods.
    std::linear_congruential_engine<uint32_t, 1664525, 1013904223, 0> weak;
    for (bool keep_going : {false, true}) {
        streamtest::options settings;
        settings.to = 4 << 20;
        settings.keep_going = keep_going;
        settings.jobs = 2;
        const streamtest::report found = streamtest::test_generator(weak, settings);
        EXPECT_EQ(found.verdict, "FAILED");
        ASSERT_TRUE(found.fails_at);
        EXPECT_EQ(*found.fails_at, 1u << 20);
        EXPECT_EQ(found.lengths.size(), keep_going ? 3u : 1u);
        ASSERT_FALSE(found.first_failures.empty());
        EXPECT_LT(found.first_failures.front().q, 1e-6);
        EXPECT_NE(found.text.find("fails at 2^20 bytes (1 MiB): " + found.first_failures[0].test + ", p = "),
                  std::string::npos);
        for (const streamtest::length& each : found.lengths)
            for (const streamtest::result& result : each.results)
                EXPECT_TRUE(result.q <= result.adjusted_q && result.adjusted_q <= 1) << result.test;
    }
}

TEST(streamtest_library, what_a_generator_throws_is_thrown_after_the_run)
{
    failing generator;
    streamtest::options settings;
    settings.to = 4 << 20;
    try {
        streamtest::test_generator(generator, settings);
        ADD_FAILURE() << "nothing thrown";
    } catch (const std::runtime_error& fault) {
        EXPECT_STREQ(fault.what(), "the generator's device went away");
    }
}

// A full-width generator's words, least significant byte first, whatever
// the buffers' sizes; any other range read a power of two's bits a value,
// from each byte's lowest bit, the values past it drawn again.
TEST(streamtest_library, a_generators_values_as_a_stream)
{
    using words16 = counting<uint16_t, 0, 0xffff>;
    words16 counter16;
    EXPECT_EQ(streamtest::detail::full_word_bits<words16>(), 16);
    const std::vector<uint8_t> in_one = written(streamtest::detail::word_writer<words16, 16>{counter16}, {8});
    words16 again16;
    EXPECT_EQ(written(streamtest::detail::word_writer<words16, 16>{again16}, {3, 1, 1, 3}), in_one);
    EXPECT_EQ(in_one, (std::vector<uint8_t>{0, 0, 1, 0, 2, 0, 3, 0}));

    using words64 = counting<uint64_t, 0, UINT64_MAX>;
    words64 counter64;
    counter64.next = 0x0807060504030201;
    EXPECT_EQ(written(streamtest::detail::word_writer<words64, 64>{counter64}, {5, 3}),
              (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}));

    // 0 to 5: 2 bits a value, 4 and 5 drawn again: 0 1 2 3 | 0 1 2 3.
    using six = counting<uint8_t, 0, 5>;
    EXPECT_EQ(streamtest::detail::full_word_bits<six>(), 0);
    six small;
    EXPECT_EQ(written(streamtest::detail::bit_writer<six>{small}, {1, 1}), (std::vector<uint8_t>{0xe4, 0xe4}));
    EXPECT_EQ(streamtest::detail::bit_writer<std::minstd_rand>::k, 30);
    // 48 bits a value, split past 32: values 1, 2 give 01 00 00 00 00 00 02 00 ...
    using wide = counting<uint64_t, 0, (uint64_t{1} << 48) - 1>;
    wide counter48;
    counter48.next = 1;
    EXPECT_EQ(written(streamtest::detail::bit_writer<wide>{counter48}, {7, 5}),
              (std::vector<uint8_t>{1, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0}));
}
