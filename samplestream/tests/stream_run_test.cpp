#include <gtest/gtest.h>

#include "samplestream/stream_form.h"
#include "samplestream/tests/run_fixture.h"

namespace {

using stream_run = run_fixture;

const char* const forms[] = {"sample", "r256", "full"};

}  // namespace

// Whole blocks, then a last one cut to the count (for the raw row's sample
// form, part of a word): the bytes of one fill of the library's form.
TEST_F(stream_run, every_row_and_form_is_the_library_fill_cut_to_the_count)
{
    const uint32_t count = 2 * stream_block_size + 7;
    for (const generator_row& row : generator_table) {
        for (const char* form : forms) {
            SCOPED_TRACE(std::string(row.name) + " --form " + form);
            const std::vector<uint8_t> want = library_bytes(row, form, count);
            EXPECT_EQ(run({row.name, "--form", form, "--bytes", std::to_string(count)}), 0);
            EXPECT_TRUE(fake_output.error_lines.empty());
            EXPECT_EQ(fake_output.write_sizes, (std::vector<uint32_t>{stream_block_size, stream_block_size, 7}));
            ASSERT_EQ(fake_output.bytes.size(), want.size());
            EXPECT_TRUE(fake_output.bytes == want);
        }
    }
}

TEST_F(stream_run, without_a_count_the_stream_goes_on_in_whole_blocks_until_its_reader_goes)
{
    for (const char* form : forms) {
        SCOPED_TRACE(form);
        const std::vector<uint8_t> want = library_bytes(row_named("pd_rand"), form, 5 * stream_block_size);
        fake_output.capacity = 5 * stream_block_size + 1000;
        EXPECT_EQ(run({"pd_rand", std::string("--form=") + form}), 0);
        EXPECT_TRUE(fake_output.error_lines.empty());
        EXPECT_EQ(fake_output.write_sizes, std::vector<uint32_t>(6, stream_block_size));
        EXPECT_TRUE(fake_output.bytes == want);
    }
}

TEST_F(stream_run, a_failed_write_ends_the_stream_with_the_reason_and_exit_1)
{
    fake_output.capacity = stream_block_size;
    fake_output.at_capacity = output_status::failed;
    EXPECT_EQ(run({"tesk_nrandom"}), 1);
    EXPECT_EQ(fake_output.bytes.size(), stream_block_size);
    EXPECT_EQ(fake_output.write_sizes.size(), 2u);
    EXPECT_EQ(fake_output.error_lines,
              std::vector<std::string>{std::string("samplestream: cannot write to standard output: ") +
                                       fake_failure_reason});
}

TEST_F(stream_run, a_count_of_0_draws_and_writes_nothing)
{
    const uint32_t low = pd_rand_low, high = pd_rand_high;
    EXPECT_EQ(run({"pd_rand", "--bytes", "0"}), 0);
    EXPECT_TRUE(fake_output.write_sizes.empty());
    EXPECT_TRUE(fake_output.error_lines.empty());
    EXPECT_EQ(pd_rand_low, low);
    EXPECT_EQ(pd_rand_high, high);
}

// Output drawn from a failed source is zeros, not the generator's: the block
// it falls in is not written, and the stream stops there.
TEST_F(stream_run, a_failing_random_source_ends_the_stream_before_the_block_it_spoils)
{
    const std::vector<std::string> said{"samplestream: the system's random source failed; the stream ends here"};

    null_entropy.acquire_succeeds = false;
    EXPECT_EQ(run({"csp_rand"}), 1);
    EXPECT_TRUE(fake_output.bytes.empty());
    EXPECT_EQ(fake_output.error_lines, said);
    EXPECT_EQ(recorded_failure_messages, std::vector<std::string>{"CryptAcquireContext failed"});

    // The pool serves 10,000 calls: fills 1 to 7 make the first block, the
    // 8th, the first of the second block, fails.
    restart();
    const std::vector<uint8_t> want = library_bytes(row_named("csp_rand"), "sample", stream_block_size);
    null_entropy.fill_with = [](uint8_t* buffer, uint32_t size, int fill) {
        for (uint32_t i = 0; i < size; ++i)
            buffer[i] = static_cast<uint8_t>(i * 29 + fill * 7);
        null_entropy.fill_succeeds = fill < 7;
    };
    EXPECT_EQ(run({"csp_rand"}), 1);
    EXPECT_TRUE(fake_output.bytes == want);
    EXPECT_EQ(fake_output.error_lines, said);
    EXPECT_EQ(recorded_failure_messages, std::vector<std::string>{"CryptGenRandom failed"});
}
