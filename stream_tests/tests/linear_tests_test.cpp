#include "stream_tests/linear_tests.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "generators/shift_register.h"
#include "stream_tests/tests/ideal_stream.h"
#include "stream_tests/tests/reference_streams.h"

namespace {

std::vector<test_result> results_of(const stream_tests& tests)
{
    std::vector<test_result> results;
    for (const auto& test : tests)
        test->results(results);
    return results;
}

// The least q of the results whose name starts with `prefix`.
double least_q(const std::vector<test_result>& results, const std::string& prefix)
{
    double least = 2;
    for (const test_result& r : results)
        if (r.name.rfind(prefix, 0) == 0)
            least = std::min(least, r.q);
    return least;
}

std::vector<test_result> linear_results(int word_bits, const std::vector<uint8_t>& bytes)
{
    stream_tests tests;
    add_linear_tests({word_bits}, tests);
    for (size_t at = 0; at < bytes.size(); at += 65536)
        for (auto& test : tests)
            test->read(bytes.data() + at, std::min<size_t>(65536, bytes.size() - at));
    return results_of(tests);
}

}  // namespace

TEST(linear_tests, linear_streams_fail_within_a_mebibyte)
{
    std::vector<uint8_t> bytes(1 << 20);
    // pd_rand's words, least significant byte first: 33 bits of state.
    uint32_t low = 1, high = 1;
    for (size_t i = 0; i < bytes.size(); i += 4) {
        const uint32_t t = shift_register_step(&low, &high);
        for (int b = 0; b < 4; ++b)
            bytes[i + b] = uint8_t(t >> (8 * b));
    }
    std::vector<test_result> results = linear_results(32, bytes);
    EXPECT_LT(least_q(results, "rank 64x64"), 1e-100);
    EXPECT_LT(least_q(results, "rank 2048x2048 lowest"), 1e-100);
    EXPECT_LT(least_q(results, "complexity 1024 lowest"), 1e-100);

    // MT19937: 19937 bits of state, seen in each bit of its words, and as
    // bytes, in each bit of the bytes where four of its bits interleave.
    mt19937_words mt;
    mt.fill(bytes.data(), bytes.size());
    results = linear_results(32, bytes);
    EXPECT_LT(least_q(results, "complexity 40960 lowest"), 1e-100);
    EXPECT_GT(least_q(results, "rank"), 1e-6);
    EXPECT_LT(least_q(linear_results(8, bytes), "complexity 163840 lowest"), 1e-100);
}

TEST(linear_tests, an_ideal_stream_passes)
{
    std::vector<uint8_t> bytes(8 << 20);
    ideal_stream{7}.fill(bytes.data(), bytes.size());
    for (int word_bits : {8, 64}) {
        const std::vector<test_result> results = linear_results(word_bits, bytes);
        // Each test has its lowest figure; the small ones their chi-squares.
        for (const char* name : {"rank 32x32", "rank 256x256", "rank 2048x2048 lowest", "complexity 1024 lowest"})
            EXPECT_LT(least_q(results, name), 2) << name;
        EXPECT_LT(least_q(results, word_bits == 8 ? "complexity 163840 lowest" : "complexity 40960 lowest"), 2);
        // The short blocks' bit positions, 43 blocks each in 8-bit words, wait
        // for more to fill two classes of 20.
        if (word_bits == 8) {
            EXPECT_EQ(least_q(results, "complexity 1024 bit 7"), 2);
        }
        for (const test_result& r : results)
            EXPECT_GT(r.q, 1e-6) << r.name;
    }
}

TEST(linear_tests, results_do_not_depend_on_how_the_stream_is_cut)
{
    // Whole, in 64-byte blocks, and in blocks of 64 KiB with a cut last one:
    // the same units, the same results; a unit cut at the end counts for
    // nothing until its rest comes.
    std::vector<uint8_t> bytes((2 << 20) + 1000);
    ideal_stream{9}.fill(bytes.data(), bytes.size() - 1000);
    mt19937_words().fill(bytes.data() + bytes.size() - 1000, 1000);
    for (int word_bits : {8, 32}) {
        stream_tests whole, small, large;
        add_linear_tests({word_bits}, whole);
        add_linear_tests({word_bits}, small);
        add_linear_tests({word_bits}, large);
        for (size_t t = 0; t < whole.size(); ++t) {
            whole[t]->read(bytes.data(), bytes.size());
            for (size_t at = 0; at < bytes.size(); at += 64)
                small[t]->read(bytes.data() + at, std::min<size_t>(64, bytes.size() - at));
            for (size_t at = 0; at < bytes.size(); at += 65536)
                large[t]->read(bytes.data() + at, std::min<size_t>(65536, bytes.size() - at));
        }
        const std::vector<test_result> expected = results_of(whole);
        for (const stream_tests* other : {&small, &large}) {
            const std::vector<test_result> got = results_of(*other);
            ASSERT_EQ(got.size(), expected.size());
            for (size_t i = 0; i < got.size(); ++i) {
                EXPECT_EQ(got[i].name, expected[i].name);
                EXPECT_EQ(got[i].p, expected[i].p) << got[i].name;
                EXPECT_EQ(got[i].q, expected[i].q) << got[i].name;
            }
        }
    }
}
