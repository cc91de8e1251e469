#include <cstring>

#include "generators/generator_table.h"
#include "generators/tests/from_load_state.h"

namespace {

using table = from_load_state;

void numbered_fill(uint8_t* buffer, uint32_t size, int fill_number)
{
    for (uint32_t i = 0; i < size; ++i)
        buffer[i] = static_cast<uint8_t>(i * 7 + fill_number);
}

struct expected_row {
    const char* name;
    generator_kind kind;
    benchmark_slot slot;
    uint32_t viewer_command_id;
    const char* sample_file;
    sample_form form;
};

const expected_row expected[generator_count] = {
    {"original_nrandom", generator_kind::ranged, benchmark_slot::range_256, 1000, "nrandom.bin", sample_form::bytes},
    {"fixed_nrandom", generator_kind::ranged, benchmark_slot::range_256, 1001, "fixed_nr.bin", sample_form::bytes},
    {"tesk_nrandom", generator_kind::ranged, benchmark_slot::range_256, 1002, "tesk_nr.bin", sample_form::bytes},
    {"tesk_nrandom_opt", generator_kind::ranged, benchmark_slot::range_256, 1003, "tesk_nro.bin", sample_form::bytes},
    {"crt_rand", generator_kind::ranged, benchmark_slot::range_256, 1004, "crtr.bin", sample_form::bytes},
    {"crt_rand_asm", generator_kind::ranged, benchmark_slot::range_256, 1005, "crtrasm.bin", sample_form::bytes},
    {"crt_rand_asm_opt", generator_kind::ranged, benchmark_slot::range_256, 1006, "crtrasmo.bin", sample_form::bytes},
    {"pd_rand_base_div", generator_kind::ranged, benchmark_slot::range_256, 1007, "pdrandbd.bin", sample_form::bytes},
    {"pd_rand_base_mul", generator_kind::ranged, benchmark_slot::range_256, 1008, "pdrandbm.bin", sample_form::bytes},
    {"pd_rand", generator_kind::raw, benchmark_slot::no_argument, 0, "pd_rand.bin", sample_form::words},
    {"csp_rand", generator_kind::ranged, benchmark_slot::none, 1009, "csp_rand.bin", sample_form::bytes},
};

TEST_F(table, rows_in_position_order_with_every_column)
{
    for (uint32_t i = 0; i < generator_count; ++i) {
        const generator_row& row = generator_table[i];
        const expected_row& want = expected[i];
        SCOPED_TRACE(want.name);
        EXPECT_EQ(row.position, i + 1);
        EXPECT_STREQ(row.name, want.name);
        EXPECT_EQ(row.kind, want.kind);
        EXPECT_EQ(row.slot, want.slot);
        EXPECT_EQ(row.viewer_command_id, want.viewer_command_id);
        EXPECT_STREQ(row.sample_file, want.sample_file);
        EXPECT_LE(std::strlen(row.sample_file), 12u);  // eight characters and ".bin"
        EXPECT_EQ(row.form, want.form);
        EXPECT_EQ(row.ranged != nullptr, want.kind == generator_kind::ranged);
        EXPECT_EQ(row.raw != nullptr, want.kind == generator_kind::raw);
    }
}

// The routine of each row is the generator of that name: its first results
// from load are the ones its Part gives.
TEST_F(table, each_row_calls_its_own_generator)
{
    fake_entropy.fill_with = [](uint8_t* buffer, uint32_t, int) { buffer[0] = 1, buffer[1] = 2, buffer[2] = 3, buffer[3] = 4; };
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
        restore_snapshot(load_state);
        fake_entropy = fake_entropy_log{};
        fake_entropy.fill_with = numbered_fill;
        std::vector<uint32_t> alone;
        for (int call = 0; call < 21; ++call)
            alone.push_back(row.ranged(whole));

        restore_snapshot(load_state);
        fake_entropy = fake_entropy_log{};
        fake_entropy.fill_with = numbered_fill;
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
