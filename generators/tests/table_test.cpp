/*
 * Checks generator_table against a separate copy of its columns, then calls the routines through
 * the table to see that each row leads to its own generator and that none disturbs another. The
 * tests that call generators supply their own entropy bytes, so results repeat from run to run.
 * The last two tests cover lookup by name and the text for an unknown name.
 */
#include <cstdlib>
#include <cstring>

#include "generators/find_generator.h"
#include "generators/generator_table.h"
#include "generators/tests/from_load_state.h"

namespace {

using table = from_load_state;

// The fill number shifts every byte, so successive refills differ: fill 1 starts 1, 8, 15 and fill
// 2 starts 2, 9, 16. Sums past 255 wrap.
void numbered_fill(uint8_t* buffer, uint32_t size, int fill_number)
{
    for (uint32_t i = 0; i < size; ++i)
        buffer[i] = static_cast<uint8_t>(i * 7 + fill_number);
}

struct expected_row {
    const char* name;
    bool raw;
    bool benchmarked;
    uint32_t viewer_command_id;
    const char* sample_file;
    uint32_t native_width;
    uint32_t full_width;
};

// Rows must stand in the table's order, since they are matched by index. The widths of crt_rand
// follow the runtime: 15 and 15 where RAND_MAX is 32767, else 31 and 16.
const expected_row expected[generator_count] = {
    {"original_nrandom", false, true, 1000, "nrandom.bin", 32, 31},
    {"fixed_nrandom", false, true, 1001, "fixed_nr.bin", 32, 31},
    {"tesk_nrandom", false, true, 1002, "tesk_nr.bin", 31, 31},
    {"tesk_nrandom_opt", false, true, 1003, "tesk_nro.bin", 31, 31},
    {"crt_rand", false, true, 1004, "crtr.bin", RAND_MAX == 32767 ? 15u : 31u, RAND_MAX == 32767 ? 15u : 16u},
    {"crt_rand_asm", false, true, 1005, "crtrasm.bin", 15, 15},
    {"crt_rand_asm_opt", false, true, 1006, "crtrasmo.bin", 15, 14},
    {"pd_rand_base_div", false, true, 1007, "pdrandbd.bin", 32, 31},
    {"pd_rand_base_mul", false, true, 1008, "pdrandbm.bin", 32, 31},
    {"pd_rand", true, true, 0, "pd_rand.bin", 32, 32},
    {"csp_rand", false, false, 1009, "csp_rand.bin", 32, 31},
};

TEST_F(table, rows_in_position_order_with_every_column)
{
    for (uint32_t i = 0; i < generator_count; ++i) {
        const generator_row& row = generator_table[i];
        const expected_row& want = expected[i];
        SCOPED_TRACE(want.name);
        EXPECT_EQ(row.position, i + 1);
        EXPECT_STREQ(row.name, want.name);
        EXPECT_EQ(is_raw(row), want.raw);
        EXPECT_EQ(row.ranged == nullptr, want.raw);  // the kind's routine, and only that one
        EXPECT_EQ(row.raw == nullptr, !want.raw);
        EXPECT_EQ(row.benchmarked, want.benchmarked);
        EXPECT_EQ(row.viewer_command_id, want.viewer_command_id);
        EXPECT_STREQ(row.sample_file, want.sample_file);
        EXPECT_LE(std::strlen(row.sample_file), 12u);  // eight characters and ".bin"
        EXPECT_EQ(row.native_width, want.native_width);
        EXPECT_EQ(row.full_width, want.full_width);
    }
}

// The routine of each row is the generator of that name: its first results
// from load are the ones its Part gives.
TEST_F(table, each_row_calls_its_own_generator)
{
    null_entropy.fill_with = [](uint8_t* buffer, uint32_t, int) {
        buffer[0] = 1, buffer[1] = 2, buffer[2] = 3, buffer[3] = 4;
    };
    // First results for range 1024, except pd_rand's, a whole word because its raw routine takes
    // no range. The last, 513, is 0x201: the low ten bits of 0x04030201, the four bytes above read
    // lowest first. The entry for crt_rand is never compared.
    const uint32_t first_with_1024[generator_count] = {66, 559, 559, 98, 0, 416, 237, 0, 512, 0x80001800u, 513};
    for (uint32_t i = 0; i < generator_count; ++i) {
        const generator_row& row = generator_table[i];
        if (row.ranged == crt_rand)
            continue;  // the runtime's own sequence
        EXPECT_EQ(row.ranged ? row.ranged(1024) : row.raw(), first_with_1024[i]) << row.name;
    }
}

// Range 1 gives 0 and moves the state exactly as any other range; calls of
// other generators never change a generator's results, even where they all
// start from the same value.
TEST_F(table, range_1_advances_and_generators_are_independent)
{
    const uint32_t whole = 0xFFFFFFFFu;
    for (const generator_row& row : generator_table) {
        if (!row.ranged || row.ranged == crt_rand)
            continue;  // crt_rand's sequence is the runtime's
        SCOPED_TRACE(row.name);
        SetUp();
        null_entropy.fill_with = numbered_fill;
        // Of these 21 results only alone[20] is compared. The second run makes 20 calls with range
        // 1 before its own 21st, so the two agree only if range 1 advances the state as far as the
        // whole range does.
        std::vector<uint32_t> alone;
        for (int call = 0; call < 21; ++call)
            alone.push_back(row.ranged(whole));

        SetUp();
        null_entropy.fill_with = numbered_fill;
        for (const generator_row& other : generator_table)
            if (&other != &row)
                for (int call = 0; call < 5; ++call)
                    other.ranged ? other.ranged(1000) : other.raw();
        for (int call = 0; call < 20; ++call)
            EXPECT_EQ(row.ranged(1), 0u);
        EXPECT_EQ(row.ranged(whole), alone[20]);
    }
}

}  // namespace

namespace {

TEST(find_generator, finds_every_row_by_its_display_name_and_nothing_else)
{
    for (const generator_row& row : generator_table)
        EXPECT_EQ(find_generator(row.name), &row);
    // Near misses, among them a cut name, a trailing space, other letter case and an added
    // character: lookup must match the whole string exactly.
    for (const char* name : {"", "pd_ran", "pd_rand ", "PD_RAND", "nrandom.bin", "csp_rand2"})
        EXPECT_EQ(find_generator(name), nullptr) << name;
}

TEST(find_generator, the_message_names_the_unknown_and_every_generator)
{
    char text[512];
    describe_no_such_generator("mt19937", text, sizeof text);
    const std::string message = text;
    EXPECT_EQ(message.rfind("no such generator: mt19937; the generators are: original_nrandom, ", 0), 0u) << message;
    for (const generator_row& row : generator_table)
        EXPECT_NE(message.find(row.name), std::string::npos) << row.name;
    // Too small for the message: 19 characters fit beside the terminator, which cuts the text just
    // before mt19937.
    char small[20];
    describe_no_such_generator("mt19937", small, sizeof small);
    EXPECT_EQ(std::strlen(small), sizeof small - 1);
}

}  // namespace
