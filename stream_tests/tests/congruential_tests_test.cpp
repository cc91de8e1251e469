#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "stream_tests/congruential_tests.h"
#include "stream_tests/distant_pairs.h"
#include "stream_tests/distributions.h"
#include "stream_tests/lag_differences.h"
#include "stream_tests/tests/ideal_stream.h"
#include "stream_tests/tests/uniformity.h"
#include "stream_tests/word_pair_collisions.h"

namespace {

std::vector<test_result> results_of(stream_test& test, const std::vector<uint8_t>& bytes, size_t block = 0)
{
    if (block == 0)
        block = bytes.size();
    for (size_t at = 0; at < bytes.size(); at += block)
        test.read(bytes.data() + at, std::min(block, bytes.size() - at));
    std::vector<test_result> out;
    test.results(out);
    return out;
}

std::vector<test_result> congruential_results(int word_bits, const std::vector<uint8_t>& bytes, size_t block = 0)
{
    stream_tests tests;
    add_congruential_tests({word_bits}, tests);
    std::vector<test_result> out;
    for (auto& test : tests)
        for (const test_result& result : results_of(*test, bytes, block))
            out.push_back(result);
    return out;
}

// Words of `bits` bits, least significant byte first, from `next`.
template <typename next> std::vector<uint8_t> words(size_t bytes, int bits, next step)
{
    std::vector<uint8_t> out(bytes);
    for (size_t i = 0; i < bytes; i += static_cast<size_t>(bits / 8)) {
        const uint64_t w = step();
        for (int b = 0; b < bits / 8; ++b)
            out[i + static_cast<size_t>(b)] = static_cast<uint8_t>(w >> (8 * b));
    }
    return out;
}

// Knuth's MMIX LCG, read by its high `bits` bits.
std::vector<uint8_t> mmix_high_bits(size_t bytes, int bits)
{
    uint64_t x = 12345;
    return words(bytes, bits, [&] {
        x = x * 6364136223846793005u + 1442695040888963407u;
        return x >> (64 - bits);
    });
}

// Marsaglia's two 16-bit multiply-with-carry generators, combined.
std::vector<uint8_t> mwc1616(size_t bytes)
{
    uint32_t z = 362436069, w = 521288629;
    return words(bytes, 32, [&] {
        z = 36969 * (z & 65535) + (z >> 16);
        w = 18000 * (w & 65535) + (w >> 16);
        return (z << 16) + w;
    });
}

}  // namespace

TEST(lag_differences, known_answer)
{
    // All zero: each of a block's 2^17 differences (of bytes) is 0, so that
    // the one cell holds them all and chi-square is 255 times their count.
    const std::vector<uint8_t> zeros(5 << 17);
    const std::vector<test_result> out = results_of(*make_lag_difference_test({8}), zeros);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].name, "4th differences at lag 2^17");
    EXPECT_EQ(out[0].p, chi_square_result("", 255.0 * (1 << 17), 255).p);
    // Short of a whole block, no result.
    const std::vector<uint8_t> fewer(zeros.begin(), zeros.end() - 64);
    EXPECT_TRUE(results_of(*make_lag_difference_test({8}), fewer).empty());
    // The lag is 128 KiB in every width of word.
    EXPECT_EQ(results_of(*make_lag_difference_test({64}), zeros)[0].name, "4th differences at lag 2^14");
}

// The high bits of a power-of-two LCG fail at their first block, in every
// width the words are read in (wider words, narrower and their own), and
// whatever its width, an ideal stream does not.
TEST(lag_differences, power_of_two_lcgs_fail_at_once)
{
    const size_t bytes = 5 << 17;
    for (int bits : {16, 32}) {
        const std::vector<uint8_t> lcg = mmix_high_bits(bytes * 4, bits);
        for (int read_as : {8, 16, 32, 64}) {
            const std::vector<test_result> out = results_of(*make_lag_difference_test({read_as}), lcg);
            ASSERT_FALSE(out.empty());
            EXPECT_LT(out[0].q, 1e-100) << bits << "-bit words read as " << read_as;
        }
    }
    const std::vector<uint8_t> ideal = ideal_stream{3}.bytes(bytes * 4);
    for (int read_as : {8, 16, 32, 64})
        EXPECT_GT(results_of(*make_lag_difference_test({read_as}), ideal)[0].q, 1e-6) << read_as;
}

TEST(word_pair_collisions, expected_collisions_as_the_closed_form)
{
    for (double balls : {2.0, 1000.0, 262144.0, 1048576.0}) {
        const long double m = 4294967296.0L;
        const long double direct = balls - m * (1 - std::pow(1 - 1 / m, static_cast<long double>(balls)));
        EXPECT_NEAR(expected_collisions(balls, 4294967296.0), static_cast<double>(direct), 1e-6 * (1 + direct))
            << balls;
    }
    EXPECT_NEAR(expected_collisions(262144, 4294967296.0), 7.9998067,
                1e-7);  // 2^18 (2^18 - 1) / 2^33 - C(2^18, 3) / 2^64 ...
}

TEST(word_pair_collisions, known_answers)
{
    const double each_block = expected_collisions(1 << 19, 4294967296.0);
    // A block of 2^19 values, the first 4 bytes of each 8, each value twice:
    // 2^18 collisions, in bytes as in 16-bit words; the other 4 bytes of
    // each 8 are not read.
    std::vector<uint8_t> twice(8 << 19);
    for (uint32_t g = 0; g < (1u << 19); ++g) {
        const uint32_t v = (g >> 1) * 0x9E3779B1u;
        for (int b = 0; b < 4; ++b) {
            twice[8 * g + b] = static_cast<uint8_t>(v >> (8 * b));
            twice[8 * g + 4 + b] = static_cast<uint8_t>(g >> (8 * b));
        }
    }
    for (int bits : {8, 16}) {
        const std::vector<test_result> out = results_of(*make_word_pair_collision_test({bits}), twice);
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0].name, "collisions of 16-bit word pairs");
        EXPECT_EQ(out[0].p, poisson_result("", 1 << 18, each_block).p);
    }
    // In 32-bit words each half pairs with the same half of the next word:
    // the words g, g, 0, 0 for g = 0, 1, ... make low pairs (g mod 2^16,
    // g mod 2^16), 8 of each, and high ones (g div 2^16, g div 2^16), 2^16
    // of each of 8.
    std::vector<uint8_t> halves = words(16 << 19, 32, [i = uint32_t{0}]() mutable {
        const uint32_t word = (i & 3) < 2 ? i >> 2 : 0;
        ++i;
        return word;
    });
    const std::vector<test_result> out = results_of(*make_word_pair_collision_test({32}), halves);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].name, "collisions of word pairs' bits 0-15");
    EXPECT_EQ(out[1].name, "collisions of word pairs' bits 16-31");
    EXPECT_EQ(out[0].p, poisson_result("", (1 << 19) - (1 << 16), each_block).p);
    EXPECT_EQ(out[1].p, poisson_result("", (1 << 19) - 8, each_block).p);
}

TEST(word_pair_collisions, multiply_with_carry_fails)
{
    const std::vector<test_result> out = results_of(*make_word_pair_collision_test({32}), mwc1616(8 << 20));
    ASSERT_EQ(out.size(), 2u);
    // The low halves' pairs tell the carry: none collides.
    EXPECT_LT(out[0].q, 1e-12) << out[0].p;
}

// The same figures however the stream is cut.
TEST(congruential_tests, blocks_cut_nothing)
{
    const std::vector<uint8_t> bytes = ideal_stream{11}.bytes((17 << 20) + 24);
    for (int bits : {8, 16, 32, 64}) {
        const std::vector<test_result> one = congruential_results(bits, bytes);
        const std::vector<test_result> cut = congruential_results(bits, bytes, 64 * 1001 + 8);
        ASSERT_EQ(one.size(), cut.size());
        ASSERT_FALSE(one.empty());
        for (size_t r = 0; r < one.size(); ++r) {
            EXPECT_EQ(one[r].name, cut[r].name);
            EXPECT_EQ(one[r].p, cut[r].p) << one[r].name;
        }
    }
}

// On ideal streams the differences' and the spectrum's p-values are
// uniform (KS), and the collisions' tails as often as their levels say.
TEST(congruential_tests, nulls_hold_on_ideal_streams)
{
    std::map<std::string, std::vector<double>> p, q;
    const int samples = 300;
    for (int sample = 0; sample < samples; ++sample) {
        const int bits = 8 << (sample % 4);
        const std::vector<uint8_t> bytes = ideal_stream{static_cast<uint64_t>(sample) * 7919 + 5}.bytes(4 << 20);
        for (const test_result& result : congruential_results(bits, bytes)) {
            p[result.name].push_back(result.p);
            q[result.name].push_back(result.q);
        }
    }
    for (const auto& [name, values] : p) {
        if (name.find("collisions") == std::string::npos) {
            EXPECT_GT(ks_upper_tail(values), 1e-4) << name;
            continue;
        }
        // Some 32 collisions a block take few values: the share of q at or
        // below 0.1 must stay near 0.1 (at most it, as a discrete q is
        // conservative, less chance).
        size_t low = 0;
        for (double each : q[name])
            low += each <= 0.1;
        EXPECT_LE(static_cast<double>(low),
                  0.1 * static_cast<double>(values.size()) + 4 * std::sqrt(0.09 * values.size()))
            << name;
    }
}

// A byte a word on that follows from this one by a rule of small multiplier
// and an uneven carry, as in a packed prime-modulus LCG, fails; the same
// rule a byte on is no concern of this test.
TEST(distant_pairs, a_rule_a_word_apart_fails)
{
    ideal_stream source{8};
    std::vector<uint8_t> bytes(1 << 22);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = i < 4 ? uint8_t(i + 1) : static_cast<uint8_t>(167 * bytes[i - 4] + source.next() % 16807);
    const std::vector<test_result> out = results_of(*make_distant_pair_test({8}), bytes);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].name, "byte pair spectrum at distance 4");
    EXPECT_LT(out[0].q, 1e-9);
    EXPECT_EQ(results_of(*make_distant_pair_test({64}), bytes)[0].name, "byte pair spectrum at distance 8");
    EXPECT_GT(results_of(*make_distant_pair_test({16}), bytes)[0].q, 1e-6);
}
