/*
 * Runs the weight and walk statistics from add_weight_walk_tests on byte streams whose outcome is
 * known and checks the p and q they report. A stream goes through results_of, which feeds it to
 * fresh tests and files the results by name, and result_named picks out the one to check. The
 * expectations come in four kinds: equality however the stream is cut, values worked by hand,
 * uniform p-values over many ideal streams, and a tiny q for streams built with one fault. Results
 * are looked up by exact name, so renaming a statistic means changing the strings here too.
 */
#include "stream_tests/weight_walk_tests.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "stream_tests/binomial_half.h"
#include "stream_tests/distributions.h"
#include "stream_tests/tests/ideal_stream.h"
#include "stream_tests/walk_excursion.h"

namespace {

using named_results = std::map<std::string, test_result>;

// All the family's results on `bytes`, read in blocks of `block` bytes.
named_results results_of(int word_bits, const std::vector<uint8_t>& bytes, size_t block = 65536)
{
    stream_tests tests;
    add_weight_walk_tests({word_bits}, tests);
    // A block goes to all the tests before the next one is cut, and results are asked for after
    // the last. The min shortens the last block when the size is no multiple of `block`.
    for (size_t at = 0; at < bytes.size(); at += block)
        for (auto& test : tests)
            test->read(bytes.data() + at, std::min(block, bytes.size() - at));
    std::vector<test_result> results;
    for (auto& test : tests)
        test->results(results);
    named_results named;
    // emplace keeps the first of two equal names, so without this check a second result would
    // vanish unseen.
    for (const test_result& r : results)
        EXPECT_TRUE(named.emplace(r.name, r).second) << "two results named " << r.name;
    return named;
}

const test_result& result_named(const named_results& results, const std::string& name)
{
    // EXPECT_NE does not end the function, so something must still be returned; static, because a
    // reference to it leaves the function. Its q of -1 would pass an "is small" check, so the
    // report of a missing name comes from EXPECT_NE.
    static const test_result missing{"missing", -1, -1};
    const auto found = results.find(name);
    EXPECT_NE(found, results.end()) << name;
    return found == results.end() ? missing : found->second;
}

// The tolerance is relative, so that a tail of 1e-15 is held to nine digits as one near 1 is; the
// 1e-300 leaves room when the expected tail is 0.
void expect_same_tails(const test_result& seen, const test_result& expected)
{
    EXPECT_NEAR(seen.p, expected.p, 1e-9 * expected.p + 1e-300) << seen.name;
    EXPECT_NEAR(seen.q, expected.q, 1e-9 * expected.q + 1e-300) << seen.name;
}

// The bytes of `pattern` repeated `times` times.
std::vector<uint8_t> repeated(const std::vector<uint8_t>& pattern, size_t times)
{
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i < times; ++i)
        bytes.insert(bytes.end(), pattern.begin(), pattern.end());
    return bytes;
}

}  // namespace

TEST(weight_walk_tests, results_do_not_depend_on_where_blocks_end)
{
    // The 5 odd bytes leave an unfinished word at the end in the 16, 32 and 64-bit widths. Blocks
    // of 7 and 1 bytes also cut inside words, so partial words must be carried from one read to
    // the next.
    const std::vector<uint8_t> bytes = ideal_stream{1}.bytes(300 * 1024 + 5);
    for (int word_bits : {8, 16, 32, 64}) {
        const named_results whole = results_of(word_bits, bytes, bytes.size());
        EXPECT_GE(whole.size(), 14u);
        for (size_t block : {64, 4160, 7, 1}) {
            const named_results cut = results_of(word_bits, bytes, block);
            ASSERT_EQ(cut.size(), whole.size()) << word_bits << " " << block;
            for (const auto& [name, r] : whole) {
                // Equality is exact, with no tolerance. With equal sizes and each name of `whole`
                // found in `cut`, the two sets of names are the same.
                EXPECT_EQ(result_named(cut, name).p, r.p) << name << " " << word_bits << " " << block;
                EXPECT_EQ(result_named(cut, name).q, r.q) << name << " " << word_bits << " " << block;
            }
        }
    }
}

TEST(weight_walk_tests, known_answers)
{
    // Weights 4 5 3 4: deviations 0 1 -1 0, one product of -1 in every
    // four, against sigma^2 = 2.
    {
        // The sum is -1024 over 4095 neighbouring pairs, so z = -1024 / (2 * 63.99), about -8. The
        // step from one pattern to the next gives 0 * 0, so the stream's end costs no product and
        // n / 4 is exact.
        const size_t n = 4096;
        const named_results r = results_of(8, repeated({0x0f, 0x1f, 0x07, 0x0f}, n / 4));
        expect_same_tails(result_named(r, "weight correlation 8-bit"),
                          normal_result("", -(n / 4.0) / (2 * std::sqrt(n - 1.0))));
    }
    // The same in 16-bit words, weights 8 9 7 8; sigma^2 = 4.
    {
        const size_t n = 4096;
        const named_results r = results_of(16, repeated({0xff, 0x00, 0xff, 0x01, 0x7f, 0x00, 0x0f, 0x0f}, n / 4));
        expect_same_tails(result_named(r, "weight correlation 16-bit"),
                          normal_result("", -(n / 4.0) / (4 * std::sqrt(n - 1.0))));
    }
    // Bytes of each weight class in turn: each class a fifth of the words.
    {
        const size_t n = 5000;
        const named_results r = results_of(8, repeated({0x00, 0x07, 0x0f, 0x1f, 0xff}, n / 5));
        // The classes are weights 0 to 2, 3, 4, 5 and 6 to 8: 1 + 8 + 28 = 37 of the 256 bytes for
        // each outer one. The statistic comes to about 328 on 4 degrees of freedom.
        const double p[5] = {37 / 256.0, 56 / 256.0, 70 / 256.0, 56 / 256.0, 37 / 256.0};
        double statistic = 0;
        for (double pc : p)
            statistic += n * (0.2 - pc) * (0.2 - pc) / pc;
        expect_same_tails(result_named(r, "weights 8-bit"), chi_square_result("", statistic, 4));
    }
    // 64-bit blocks of 20, 28, 32, 36 and 44 ones, one in each class.
    {
        const size_t n = 5000;
        std::vector<uint8_t> pattern;
        for (int ones : {20, 28, 32, 36, 44})
            for (int byte = 0; byte < 8; ++byte) {
                // Fills the block from its first byte: 20 ones become 8, 8, 4 and then zeros, as
                // 20 - 24 is clamped to 0. The shift is done in unsigned int, so 8 ones give 256 -
                // 1 = 0xff.
                const int here = std::clamp(ones - 8 * byte, 0, 8);
                pattern.push_back(static_cast<uint8_t>((1u << here) - 1));
            }
        const named_results r = results_of(8, repeated(pattern, n / 5));
        // These probabilities are not worked by hand here, so the middle one is checked on its own
        // below.
        const binomial_classes classes = block_classes(64);
        double statistic = 0;
        for (double pc : classes.p)
            statistic += n * (0.2 - pc) * (0.2 - pc) / pc;
        expect_same_tails(result_named(r, "bit sums 2^6"), chi_square_result("", statistic, 4));
        // P(30 <= X <= 34) of 64 fair bits.
        EXPECT_NEAR(classes.p[2], 0.4676912240, 1e-9);
    }
    // 64-bit blocks of 33, 31, 32 and 32 ones: departures 2 -2 0 0, one
    // product of -4 in every four blocks, against n = 64.
    {
        // A departure is ones less zeros, 2 * 33 - 64 = 2, with variance 64 for fair bits. The
        // products add up to -4 * n / 4 = -n, so z is about -0.99.
        const size_t n = 4000;
        std::vector<uint8_t> pattern;
        for (int ones : {33, 31, 32, 32})
            for (int byte = 0; byte < 8; ++byte) {
                const int here = std::clamp(ones - 8 * byte, 0, 8);
                pattern.push_back(static_cast<uint8_t>((1u << here) - 1));
            }
        const named_results r = results_of(8, repeated(pattern, n / 4));
        expect_same_tails(result_named(r, "bit sum correlation 2^6"),
                          normal_result("", -static_cast<double>(n) / (64 * std::sqrt(n - 1.0))));
    }
    // Up 128 steps, then 0xaa's steps down and up (lowest bit first):
    // the walk ends at 128 and never passes it.
    {
        // The ones number 128 + 1008 * 4 = 4160, and 2 * 4160 - 8192 = 128. Read highest bit
        // first, 0xaa would step up to 129 and the excursion would differ.
        std::vector<uint8_t> bytes(16, 0xff);
        bytes.resize(1024, 0xaa);
        const named_results r = results_of(8, bytes);
        expect_same_tails(result_named(r, "walk end"),
                          tails_result("", binomial_half_lower(8192, 4160), binomial_half_upper(8192, 4160)));
        // Both tails include the value seen: a maximum below 129 is one of at most 128.
        expect_same_tails(result_named(r, "walk excursion"),
                          tails_result("", walk_excursion_below(8192, 129), walk_excursion_at_least(8192, 128)));
    }
}

// Each statistic's p-values over many ideal streams, against the uniform
// distribution by Kolmogorov and Smirnov's D.
TEST(weight_walk_tests, p_values_are_uniform_on_ideal_streams)
{
    struct sample_plan {
        int word_bits;
        size_t bytes;
        int streams;
    };
    const sample_plan plans[] = {{8, 256 * 1024, 1000}, {32, 128 * 1024, 600}};
    for (const sample_plan& plan : plans) {
        std::map<std::string, std::vector<double>> p_values;
        for (int s = 0; s < plan.streams; ++s)
            for (const auto& [name, r] :
                 results_of(plan.word_bits, ideal_stream{static_cast<uint64_t>(1000 + s)}.bytes(plan.bytes)))
                p_values[name].push_back(r.p);
        // Without this, a run that gave no results would pass the loop below with nothing checked.
        EXPECT_GE(p_values.size(), 14u);
        for (auto& [name, ps] : p_values) {
            std::sort(ps.begin(), ps.end());
            double d = 0;
            // The empirical distribution steps from i / N to (i + 1) / N at the i-th sorted value,
            // so both sides of the step are measured. For 0.1, 0.3, 0.6, 0.9 the largest gap is
            // 0.5 - 0.3 = 0.2, and sqrt(4) * 0.2 = 0.4.
            for (size_t i = 0; i < ps.size(); ++i)
                d = std::max(
                    {d, ps[i] - static_cast<double>(i) / ps.size(), static_cast<double>(i + 1) / ps.size() - ps[i]});
            // sqrt(N) D beyond 2.0 happens once in 3000 under the null.
            EXPECT_LT(d * std::sqrt(static_cast<double>(ps.size())), 2.0)
                << name << " over " << ps.size() << " streams of " << plan.bytes << " bytes";
        }
    }
}

TEST(weight_walk_tests, faulty_streams_are_rejected)
{
    struct faulty {
        const char* what;
        size_t bytes;
        const char* caught_by;
        // The byte at i, given the bytes before it and a source of ideal bits.
        uint8_t (*next)(const std::vector<uint8_t>& before, ideal_stream& random);
    };
    const faulty streams[] = {
        {"ones at 0.505", 256 * 1024, "walk end",
         [](const std::vector<uint8_t>&, ideal_stream& random) {
             // Over 2097152 bits the walk drifts up by about 20972, some 14.5 of its standard
             // deviations of 1448.
             uint8_t b = 0;
             for (int bit = 0; bit < 8; ++bit)
                 b |= static_cast<uint8_t>((random.uniform() < 0.505) << bit);
             return b;
         }},
        {"one byte in ten repeats the last", 256 * 1024, "weight correlation 8-bit",
         [](const std::vector<uint8_t>& before, ideal_stream& random) {
             const uint8_t fresh = static_cast<uint8_t>(random.next());
             // The empty check must come first, as back() needs an element. Neighbouring weights
             // get a correlation of 0.1, about 51 standard deviations over 262144 bytes.
             return !before.empty() && random.uniform() < 0.1 ? before.back() : fresh;
         }},
        {"one byte in ten repeats the one three back", 256 * 1024, "weight 4-tuples 8-bit",
         [](const std::vector<uint8_t>& before, ideal_stream& random) {
             const uint8_t fresh = static_cast<uint8_t>(random.next());
             // The byte and its source are the last and first of four successive bytes; pairs and
             // triples of neighbours stay independent.
             return before.size() >= 3 && random.uniform() < 0.1 ? before[before.size() - 3] : fresh;
         }},
        {"4 KiB over and over", 256 * 1024, "weight runs 8-bit",
         [](const std::vector<uint8_t>& before, ideal_stream& random) {
             const uint8_t fresh = static_cast<uint8_t>(random.next());
             // The first 4096 bytes come 64 times in all, so their chance departures add up
             // 64-fold, where those of independent bytes would grow about 8-fold.
             return before.size() >= 4096 ? before[before.size() - 4096] : fresh;
         }},
        {"density 0.5 +- 0.005 by blocks of 4096 bits", 2 * 1024 * 1024, "bit sums 2^12",
         [](const std::vector<uint8_t>& before, ideal_stream& random) {
             // Seeding with the block's number gives its 512 bytes one density without keeping
             // state. A block's sum shifts by about 20 ones either way against a standard
             // deviation of 32, which widens the spread of the sums while the mean stays near
             // half.
             const double density = ideal_stream{before.size() / 512}.next() & 1 ? 0.505 : 0.495;
             uint8_t b = 0;
             for (int bit = 0; bit < 8; ++bit)
                 b |= static_cast<uint8_t>((random.uniform() < density) << bit);
             return b;
         }},
        {"density 0.5 + 0.003 and - 0.003 by turns, blocks of 4096 bits", 2 * 1024 * 1024, "bit sum correlation 2^12",
         [](const std::vector<uint8_t>& before, ideal_stream& random) {
             // Neighbouring blocks shift by about 12.3 ones in opposite directions, 0.38 standard
             // deviations each, so their products average about -0.147; over 4095 pairs that is z
             // near -9.4.
             const double density = before.size() / 512 % 2 ? 0.503 : 0.497;
             uint8_t b = 0;
             for (int bit = 0; bit < 8; ++bit)
                 b |= static_cast<uint8_t>((random.uniform() < density) << bit);
             return b;
         }},
    };
    for (const faulty& stream : streams) {
        // Seeded anew for each fault, so a stream does not change when the list is reordered or
        // extended.
        ideal_stream random{5};
        std::vector<uint8_t> bytes;
        bytes.reserve(stream.bytes);
        while (bytes.size() < stream.bytes)
            bytes.push_back(stream.next(bytes, random));
        // Copied, not held by reference: the map it comes from is a temporary that ends with this
        // statement.
        const test_result r = result_named(results_of(8, bytes), stream.caught_by);
        EXPECT_LT(r.q, 1e-9) << stream.what << ": " << r.name << " p " << r.p;
    }
}
