/*
 * Checks both layouts of fill_sample with fake generators whose results follow from the call
 * number. Each test fills a whole buffer, checks the number of calls and recomputes each byte.
 */
#include "sampledump/fill_sample.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Stand-ins that count their calls and give results of more than 8 bits, so
// that the truncation to a byte and the byte order show.
uint32_t calls = 0;
bool every_range_was_1024 = true;

uint32_t counting_ranged(uint32_t range)
{
    every_range_was_1024 = every_range_was_1024 && range == 1024;
    ++calls;
    // The first call gives 307, or 0x133, so the stored byte must be 0x33.
    return (calls * 7 + 300) % range;
}

uint32_t counting_raw()
{
    ++calls;
    // The first word, 0x01020304, must be stored as 04 03 02 01. Later products wrap modulo 2^32,
    // as they do in the test.
    return 0x01020304u * calls;
}

class fill_sample_test : public testing::Test {
protected:
    void SetUp() override
    {
        // The counters are globals, and the expected values count from call 1.
        calls = 0;
        every_range_was_1024 = true;
    }
    std::vector<uint8_t> buffer = std::vector<uint8_t>(sample_size, 0xee);
};

}  // namespace

TEST_F(fill_sample_test, bytes_form_keeps_the_low_byte_of_each_call_with_range_1024)
{
    // The unused function is null, so calling the wrong one would crash.
    const generator_row row{1, "fake", generator_kind::ranged, benchmark_slot::none, 0,
                            "fake.bin", sample_form::bytes, counting_ranged, nullptr};
    fill_sample(row, buffer.data());
    EXPECT_EQ(calls, 1'000'000u);
    EXPECT_TRUE(every_range_was_1024);
    for (uint32_t i = 0; i < sample_size; ++i) {
        const uint32_t call = i + 1;
        ASSERT_EQ(buffer[i], ((call * 7 + 300) % 1024) & 0xff) << "byte " << i;
    }
}

TEST_F(fill_sample_test, words_form_stores_each_word_least_significant_byte_first)
{
    const generator_row row{10, "fake", generator_kind::raw, benchmark_slot::none, 0,
                            "fake.bin", sample_form::words, nullptr, counting_raw};
    fill_sample(row, buffer.data());
    EXPECT_EQ(calls, 250'000u);
    for (uint32_t j = 0; j < sample_size / 4; ++j) {
        const uint32_t word = 0x01020304u * (j + 1);
        for (uint32_t b = 0; b < 4; ++b)
            ASSERT_EQ(buffer[4 * j + b], (word >> (8 * b)) & 0xff) << "word " << j << " byte " << b;
    }
}
