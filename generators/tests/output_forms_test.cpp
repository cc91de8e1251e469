#include "generators/output_forms.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "generators/tests/from_load_state.h"

namespace {

// Stand-ins that count their calls and give results of more than 8 bits, so
// that the truncation to a byte and the byte order show.
uint32_t calls = 0;
bool every_range_was_1024 = true;

uint32_t counting_ranged(uint32_t range)
{
    every_range_was_1024 = every_range_was_1024 && range == 1024;
    ++calls;
    return (calls * 7 + 300) % range;
}

uint32_t counting_raw()
{
    ++calls;
    return 0x01020304u * calls;
}

class fill_sample_test : public testing::Test {
protected:
    void SetUp() override
    {
        calls = 0;
        every_range_was_1024 = true;
    }
    std::vector<uint8_t> buffer = std::vector<uint8_t>(sample_size, 0xee);
};

}  // namespace

TEST_F(fill_sample_test, bytes_form_keeps_the_low_byte_of_each_call_with_range_1024)
{
    const generator_row row{1, "fake", generator_kind::ranged, false,  0, "fake.bin", 32, 31,
                            0, 0,      counting_ranged,        nullptr};
    fill_sample_form(row, buffer.data(), sample_size);
    EXPECT_EQ(calls, 1'000'000u);
    EXPECT_TRUE(every_range_was_1024);
    for (uint32_t i = 0; i < sample_size; ++i) {
        const uint32_t call = i + 1;
        ASSERT_EQ(buffer[i], ((call * 7 + 300) % 1024) & 0xff) << "byte " << i;
    }
}

TEST_F(fill_sample_test, words_form_stores_each_word_least_significant_byte_first)
{
    const generator_row row{10, "fake", generator_kind::raw, false, 0, "fake.bin", 32, 32, 0, 0, nullptr, counting_raw};
    fill_sample_form(row, buffer.data(), sample_size);
    EXPECT_EQ(calls, 250'000u);
    for (uint32_t j = 0; j < sample_size / 4; ++j) {
        const uint32_t word = 0x01020304u * (j + 1);
        for (uint32_t b = 0; b < 4; ++b)
            ASSERT_EQ(buffer[4 * j + b], (word >> (8 * b)) & 0xff) << "word " << j << " byte " << b;
    }
}

namespace {

using output_forms = from_load_state;

using filler = std::function<void(const generator_row&, uint8_t*, uint32_t)>;

// The bytes of `total` from load in one fill, and again in pieces of the
// given sizes (repeated until `total` is reached).
std::pair<std::vector<uint8_t>, std::vector<uint8_t>> whole_and_pieces(output_forms& test, const generator_row& row,
                                                                       const filler& fill, uint32_t total,
                                                                       const std::vector<uint32_t>& pieces)
{
    std::vector<uint8_t> whole(total), pieced(total);
    test.reset();
    fill(row, whole.data(), total);
    test.reset();
    for (uint32_t done = 0, i = 0; done < total; ++i) {
        const uint32_t piece = std::min(pieces[i % pieces.size()], total - done);
        fill(row, pieced.data() + done, piece);
        done += piece;
    }
    return {whole, pieced};
}

}  // namespace

// A stream continues byte for byte where a file of the same form stops,
// whatever the lengths of the fills that make it.
TEST_F(output_forms, fills_in_pieces_give_the_bytes_of_one_fill)
{
    for (const generator_row& row : generator_table) {
        if (row.ranged == crt_rand)
            continue;  // the runtime's sequence cannot be restarted
        SCOPED_TRACE(row.name);
        null_entropy.fill_with = [](uint8_t* buffer, uint32_t size, int fill) {
            for (uint32_t i = 0; i < size; ++i)
                buffer[i] = static_cast<uint8_t>(i * 13 + fill);
        };
        const auto sample = whole_and_pieces(*this, row, fill_sample_form, 200'000, {4, 40'000, 12, 1'020});
        EXPECT_EQ(sample.first, sample.second) << "sample form";
        const auto r256 = whole_and_pieces(*this, row, fill_range_256_form, 50'000, {1, 7, 4'093});
        EXPECT_EQ(r256.first, r256.second) << "range 256 form";
        // The first fill is the whole one; the pieces share a stream of their own.
        bit_stream whole_stream, pieced_stream;
        int fills = 0;
        const auto full =
            whole_and_pieces(*this, row,
                             [&](const generator_row& r, uint8_t* buffer, uint32_t length) {
                                 fill_full_form(r, fills++ == 0 ? whole_stream : pieced_stream, buffer, length);
                             },
                             50'000, {1, 3, 5, 4'091});
        EXPECT_EQ(full.first, full.second) << "full form";
    }
}

// Each full-form value is the row's raw value at its full width: the whole
// state where the calling form can pass it, its named part otherwise.
TEST_F(output_forms, full_form_packs_each_value_at_its_width)
{
    struct case_row {
        const char* name;
        std::function<uint64_t()> raw_after_call;
    };
    const case_row cases[] = {
        {"original_nrandom", [] { return original_nrandom_state & 0x7FFFFFFFu; }},
        {"fixed_nrandom", [] { return fixed_nrandom_state & 0x7FFFFFFFu; }},
        {"tesk_nrandom", [] { return tesk_nrandom_state; }},
        {"tesk_nrandom_opt", [] { return tesk_nrandom_opt_state; }},
        {"crt_rand_asm", [] { return (crt_rand_asm_state >> 16) & 32767u; }},
        {"crt_rand_asm_opt", [] { return ((crt_rand_asm_opt_state >> 16) & 32767u) >> 1; }},
        {"pd_rand_base_div", [] { return pd_rand_base_div_low & 0x7FFFFFFFu; }},
        {"pd_rand_base_mul", [] { return pd_rand_base_mul_low >> 1; }},
        {"pd_rand", [] { return pd_rand_low; }},
    };
    for (const case_row& c : cases) {
        SCOPED_TRACE(c.name);
        const generator_row* row = nullptr;
        for (const generator_row& r : generator_table)
            if (std::string(r.name) == c.name)
                row = &r;
        ASSERT_NE(row, nullptr);
        reset();
        const uint32_t values = 1000;
        std::vector<uint8_t> bytes(values * row->full_width / 8);
        bit_stream stream;
        fill_full_form(*row, stream, bytes.data(), static_cast<uint32_t>(bytes.size()));

        reset();
        uint64_t bit = 0;
        for (uint32_t v = 0; v < values; ++v) {
            draw(*row, 1);  // steps the state as the full form's call did
            const uint64_t want = c.raw_after_call();
            uint64_t got = 0;
            for (uint32_t b = 0; b < row->full_width; ++b, ++bit)
                got |= static_cast<uint64_t>(bytes[bit / 8] >> (bit % 8) & 1) << b;
            ASSERT_EQ(got, want) << "value " << v;
        }
    }
}

// The range 256 form is what cyclebench times: the first bytes are the
// first results with range 256 (the raw row's low byte).
TEST_F(output_forms, range_256_form_starts_with_the_first_results)
{
    const uint8_t first[generator_count] = {66, 47, 47, 24, 0, 160, 59, 0, 128, 0x00, 0};
    for (const generator_row& row : generator_table) {
        if (row.ranged == crt_rand || row.ranged == csp_rand)
            continue;
        reset();
        uint8_t byte = 0xEE;
        fill_range_256_form(row, &byte, 1);
        EXPECT_EQ(byte, first[row.position - 1]) << row.name;
    }
}

void PrintTo(const stream_ref& ref, std::ostream* out)
{
    *out << ref.row->name << (ref.full_form ? " full" : " sample");
}

namespace {

// The first `length` bytes of a stream from load (`length` a multiple of 4),
// crt_rand's runtime as before its first call, which srand(1) is.
std::vector<uint8_t> stream_from_load(output_forms& test, stream_ref ref, uint32_t length)
{
    test.reset();
    std::srand(1);
    std::vector<uint8_t> bytes(length);
    bit_stream stream;
    if (ref.full_form)
        fill_full_form(*ref.row, stream, bytes.data(), length);
    else
        fill_sample_form(*ref.row, bytes.data(), length);
    return bytes;
}

// same_stream_as names, for each stream, the first one in table order with
// the same first MiB, so no other two streams share it; and the bytes of
// every pair it names agree over 8 MiB.
TEST_F(output_forms, same_stream_as_names_the_first_stream_with_the_same_bytes)
{
    const uint32_t mib = 1 << 20;
    std::vector<std::pair<stream_ref, std::vector<uint8_t>>> streams;
    for (const generator_row& row : generator_table) {
        for (bool full_form : {false, true}) {
            const stream_ref ref{&row, full_form};
            if (row.ranged == csp_rand)
                EXPECT_EQ(same_stream_as(row, full_form), ref) << "the system's source has no twin";
            else
                streams.push_back({ref, stream_from_load(*this, ref, mib)});
        }
    }
    for (const auto& [ref, bytes] : streams) {
        size_t first = 0;
        while (streams[first].second != bytes)
            ++first;
        const stream_ref twin = streams[first].first;
        EXPECT_EQ(same_stream_as(*ref.row, ref.full_form), twin) << testing::PrintToString(ref);
        if (twin != ref) {
            EXPECT_EQ(stream_from_load(*this, ref, 8 * mib), stream_from_load(*this, twin, 8 * mib))
                << testing::PrintToString(ref) << " and " << testing::PrintToString(twin);
        }
    }
}

}  // namespace
