#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "stream_tests/byte_pairs.h"
#include "stream_tests/distributions.h"
#include "stream_tests/frequency_tests.h"
#include "stream_tests/gaps.h"
#include "stream_tests/pair_fourier.h"
#include "stream_tests/tests/ideal_stream.h"
#include "stream_tests/tests/uniformity.h"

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

const test_result& named(const std::vector<test_result>& results, const std::string& name)
{
    for (const test_result& result : results)
        if (result.name == name)
            return result;
    static const test_result none{"none", -1, -1};
    ADD_FAILURE() << "no result " << name;
    return none;
}

std::vector<uint8_t> counting_bytes(size_t count)
{
    std::vector<uint8_t> bytes(count);
    for (size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<uint8_t>(i);
    return bytes;
}

}  // namespace

TEST(byte_pairs, known_answers)
{
    // 0, 1, ..., 255 five times with the first 0 made a 1: counts 4, 6 and
    // 253 fives, so chi-square (1 + 1) / 5.
    std::vector<uint8_t> bytes = counting_bytes(1280);
    bytes[0] = 1;
    const std::vector<test_result> few = results_of(*make_byte_pair_test(), bytes);
    ASSERT_EQ(few.size(), 1u);
    EXPECT_EQ(few[0].name, "bytes");
    EXPECT_NEAR(few[0].p, chi_square_result("", 0.4, 255).p, 1e-15);

    // 0, 1, ..., 255 over and over: the words are the 128 of an even byte
    // and the next, 2560 each where 5 are expected; each pair is one of the
    // 256 of a byte and the next, 2560 times where 10 are, and every byte as
    // often as any other, so Psi^2_1 is 0.
    const std::vector<test_result> all = results_of(*make_byte_pair_test(), counting_bytes(655360));
    ASSERT_EQ(all.size(), 4u);
    EXPECT_DOUBLE_EQ(named(all, "bytes").p, 0);
    const double words = (128 * 2555.0 * 2555 + (65536 - 128) * 25.0) / 5;
    EXPECT_DOUBLE_EQ(named(all, "16-bit words").q, chi_square_result("", words, 65535).q);
    const double pairs = (256 * 2550.0 * 2550 + (65536 - 256) * 100.0) / 10;
    EXPECT_DOUBLE_EQ(named(all, "byte pairs").q, chi_square_result("", pairs, 65280).q);
    // The pairs (i, i + 1) put all of F on the line s + t = 0, |F| = n there.
    EXPECT_EQ(named(all, "byte pair spectrum").p, 1);
}

TEST(byte_pairs, serial_statistic_on_the_ring_of_pairs)
{
    // The overlapping pairs of an ideal stream closed into a ring, counted
    // here one by one.
    const std::vector<uint8_t> bytes = ideal_stream{7}.bytes(400001);
    std::map<int, double> pairs, singles;
    for (size_t i = 0; i < bytes.size(); ++i) {
        pairs[bytes[i] * 256 + bytes[(i + 1) % bytes.size()]] += 1;
        singles[bytes[i]] += 1;
    }
    const double n = static_cast<double>(bytes.size());
    double psi2 = 0, psi1 = 0;
    for (int cell = 0; cell < 65536; ++cell)
        psi2 += std::pow(pairs[cell] - n / 65536, 2) / (n / 65536);
    for (int cell = 0; cell < 256; ++cell)
        psi1 += std::pow(singles[cell] - n / 256, 2) / (n / 256);
    const test_result expected = chi_square_result("", psi2 - psi1, 65280);
    EXPECT_NEAR(named(results_of(*make_byte_pair_test(), bytes), "byte pairs").p, expected.p, 1e-9);
}

TEST(gap_test, known_answer)
{
    // 1, 1, 0 over and over: every gap of 0 is 2 long. Chi-square is then
    // N^2 / (N p (1 - p)^2) - N, the class of length 2 being one alone.
    std::vector<uint8_t> bytes(30000, 1);
    for (size_t i = 2; i < bytes.size(); i += 3)
        bytes[i] = 0;
    const double n = 10000, p = 1 / 256.0;
    const gap_classes classes = classes_for(n, p, 10);
    ASSERT_EQ(classes.first[2], 2u);
    ASSERT_EQ(classes.first[3], 3u);
    const double statistic = n / (p * (1 - p) * (1 - p)) - n;
    const test_result expected = chi_square_result("", statistic, static_cast<double>(classes.first.size() - 1));
    const std::vector<test_result> out = results_of(*make_gap_test("g", 1), bytes);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_DOUBLE_EQ(out[0].q, expected.q);
    // The same gaps of values below 16, found by the other path.
    std::vector<uint8_t> wide(bytes);
    for (uint8_t& byte : wide)
        byte = byte == 0 ? 3 : 200;
    EXPECT_DOUBLE_EQ(results_of(*make_gap_test("g", 16), wide)[0].q,
                     chi_square_result("", 10000 / (1 / 16.0 * 15 / 16 * 15 / 16) - 10000,
                                       static_cast<double>(classes_for(10000, 1 / 16.0, 10).first.size() - 1))
                         .q);
}

TEST(gap_test, classes_cover_every_gap_and_expect_enough)
{
    for (double gaps : {100.0, 1e4, 1e9}) {
        for (double p : {1 / 256.0, 1 / 16.0}) {
            const gap_classes classes = classes_for(gaps, p, 10);
            double total = 0;
            for (size_t c = 0; c < classes.first.size(); ++c) {
                EXPECT_GE(gaps * classes.probability[c], 10 - 1e-9) << gaps << " " << p << " " << c;
                if (c > 0) {
                    EXPECT_GT(classes.first[c], classes.first[c - 1]);
                }
                total += classes.probability[c];
            }
            EXPECT_EQ(classes.first[0], 0u);
            EXPECT_NEAR(total, 1, 1e-12);
        }
    }
}

// Each test gives the same figures however the stream is cut into blocks:
// what a block cuts (a pair, a gap) is carried over.
TEST(frequency_tests, blocks_cut_nothing)
{
    const std::vector<uint8_t> bytes = ideal_stream{11}.bytes(700001);
    stream_tests whole, cut;
    add_frequency_tests({}, whole);
    add_frequency_tests({}, cut);
    for (size_t i = 0; i < whole.size(); ++i) {
        const std::vector<test_result> one = results_of(*whole[i], bytes);
        const std::vector<test_result> blocks = results_of(*cut[i], bytes, 64 * 1001 + 1);
        ASSERT_EQ(one.size(), blocks.size());
        ASSERT_FALSE(one.empty());
        for (size_t r = 0; r < one.size(); ++r) {
            EXPECT_EQ(one[r].name, blocks[r].name);
            EXPECT_EQ(one[r].p, blocks[r].p) << one[r].name;
        }
    }
}

// On ideal streams each statistic's p-values are uniform: a KS test over
// the p-values of many small samples, from the least length at which a test
// gives its result to a few times that.
TEST(frequency_tests, nulls_hold_on_ideal_streams)
{
    struct case_ {
        size_t bytes;
        int samples;
        std::vector<std::string> names;  // the results checked at that length
    };
    const case_ cases[] = {
        {1280, 4000, {"bytes"}},
        {4000, 4000, {"gaps below 16"}},
        {60000, 2000, {"bytes", "gaps of 0", "gaps below 16"}},
        {655360, 300, {"bytes", "16-bit words", "byte pairs", "byte pair spectrum", "gaps of 0", "gaps below 16"}},
    };
    for (const case_& each : cases) {
        std::map<std::string, std::vector<double>> p;
        for (int sample = 0; sample < each.samples; ++sample) {
            stream_tests tests;
            add_frequency_tests({}, tests);
            const std::vector<uint8_t> bytes =
                ideal_stream{static_cast<uint64_t>(sample) * 1000003 + each.bytes}.bytes(each.bytes);
            std::vector<test_result> out;
            for (auto& test : tests) {
                test->read(bytes.data(), bytes.size());
                test->results(out);
            }
            for (const std::string& name : each.names)
                p[name].push_back(named(out, name).p);
        }
        for (const std::string& name : each.names)
            EXPECT_GT(ks_upper_tail(p[name]), 1e-4) << name << " on " << each.bytes << " bytes";
    }
}

TEST(pair_fourier, fourier_as_the_direct_sum)
{
    std::vector<double> re(256), im(256);
    for (int j = 0; j < 256; ++j) {
        re[static_cast<size_t>(j)] = static_cast<double>((j * 37) % 101);
        im[static_cast<size_t>(j)] = static_cast<double>((j * 11) % 7);
    }
    std::vector<double> fr = re, fi = im;
    fourier_256(fr.data(), fi.data());
    for (int k = 0; k < 256; ++k) {
        double sr = 0, si = 0;
        for (int j = 0; j < 256; ++j) {
            const double angle = -2 * 3.14159265358979323846 * j * k / 256;
            sr += re[static_cast<size_t>(j)] * std::cos(angle) - im[static_cast<size_t>(j)] * std::sin(angle);
            si += re[static_cast<size_t>(j)] * std::sin(angle) + im[static_cast<size_t>(j)] * std::cos(angle);
        }
        EXPECT_NEAR(fr[static_cast<size_t>(k)], sr, 1e-8) << k;
        EXPECT_NEAR(fi[static_cast<size_t>(k)], si, 1e-8) << k;
    }
}

TEST(pair_fourier, a_linear_rule_with_an_uneven_carry_fails)
{
    // b' = 167 b + k mod 256, k uniform on [0, 16807) as the minimal
    // standard's carry: its counts 66 and 65 mod 256 are what the spectrum sees.
    ideal_stream source{5};
    std::vector<uint8_t> bytes(1 << 22);
    uint8_t b = 1;
    for (uint8_t& each : bytes) {
        b = static_cast<uint8_t>(167 * b + source.next() % 16807);
        each = b;
    }
    const std::vector<test_result> out = results_of(*make_byte_pair_test(), bytes);
    EXPECT_LT(named(out, "byte pair spectrum").q, 1e-9);
    EXPECT_GT(named(out, "byte pairs").q, 1e-6);  // where the serial test sees nothing yet
    const std::vector<test_result> ideal = results_of(*make_byte_pair_test(), ideal_stream{6}.bytes(1 << 22));
    EXPECT_GT(named(ideal, "byte pair spectrum").q, 1e-6);
}
