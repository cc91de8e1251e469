#include <gtest/gtest.h>

#include <algorithm>

#include "samplestream/tests/run_fixture.h"
#include "streams/stream_form.h"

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
    EXPECT_EQ(
        fake_output.error_lines,
        std::vector<std::string>{std::string("samplestream: cannot write to standard output: ") + fake_failure_reason});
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

// The skip leaves out bytes, not calls or blocks: on and off a block's edge
// and, for the raw row's sample form and the full form's packed values,
// inside a call's bytes, what follows is the stream from load as it was.
// Rows: the raw one, a scaling one at 31 bits, the 14-bit one, the runtime's
// and the pool's, whose refills fall inside the skip.
TEST_F(stream_run, a_skip_leaves_out_the_first_bytes_of_the_stream_and_nothing_else)
{
    const uint64_t skips[] = {0, 1, 3, 65535, 65536, 65537, 1000003};
    const uint32_t count = 70001;  // across a block's edge after every skip
    const uint32_t longest = 1000003 + count;
    for (const char* name : {"pd_rand", "tesk_nrandom_opt", "crt_rand_asm_opt", "crt_rand", "csp_rand"}) {
        for (const char* form : forms) {
            const std::vector<uint8_t> whole = library_bytes(row_named(name), form, longest);
            for (const uint64_t skip : skips) {
                SCOPED_TRACE(std::string(name) + " --form " + form + " --skip " + std::to_string(skip));
                restart();
                EXPECT_EQ(run({name, "--form", form, "--skip", std::to_string(skip), "--bytes", std::to_string(count)}),
                          0);
                EXPECT_TRUE(fake_output.error_lines.empty());
                ASSERT_EQ(fake_output.bytes.size(), count);
                EXPECT_TRUE(std::equal(fake_output.bytes.begin(), fake_output.bytes.end(), whole.begin() + skip));
            }
        }
    }
    // Without a count, the stream after a skip goes on until its reader goes.
    const std::vector<uint8_t> whole = library_bytes(row_named("pd_rand"), "sample", 4 * stream_block_size);
    fake_output.capacity = 2 * stream_block_size;
    EXPECT_EQ(run({"pd_rand", "--skip=65539"}), 0);
    ASSERT_EQ(fake_output.bytes.size(), 2 * stream_block_size - 3);
    EXPECT_TRUE(std::equal(fake_output.bytes.begin(), fake_output.bytes.end(), whole.begin() + 65539));
}

// The count line comes last on standard error, after whatever ended the
// stream, with the bytes after the skip. When the reader goes, the write it
// left during counts too: the count is never less than what it read.
TEST_F(stream_run, the_count_line_gives_the_bytes_handed_to_standard_output)
{
    struct count_case {
        std::vector<std::string> args;
        uint64_t capacity;
        output_status at_capacity;
        int exit_code;
        std::vector<std::string> said_before;
        uint64_t said_count;
    };
    const std::string cannot_write =
        std::string("samplestream: cannot write to standard output: ") + fake_failure_reason;
    const auto gone = output_status::reader_gone;
    const auto failed = output_status::failed;
    const count_case cases[] = {
        {{"--bytes", "100000"}, UINT64_MAX, gone, 0, {}, 100000},
        {{"--skip", "3", "--bytes", "100000"}, UINT64_MAX, gone, 0, {}, 100000},
        {{"--skip", "3", "--bytes", "0"}, UINT64_MAX, gone, 0, {}, 0},
        {{}, 3 * stream_block_size + 5, gone, 0, {}, 4 * stream_block_size},
        {{"--skip", "1"}, 2 * stream_block_size, gone, 0, {}, 3 * stream_block_size - 1},
        {{"--skip", "1"}, 0, gone, 0, {}, stream_block_size - 1},
        {{"--skip", "1"}, 2 * stream_block_size, failed, 1, {cannot_write}, 2 * stream_block_size - 1},
        {{"--bytes", "100"}, 0, failed, 1, {cannot_write}, 0},
    };
    for (const count_case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args) + " capacity " + std::to_string(c.capacity));
        restart();
        fake_output.capacity = c.capacity;
        fake_output.at_capacity = c.at_capacity;
        std::vector<std::string> args = c.args;
        args.insert(args.begin(), "pd_rand");
        args.push_back("--count");
        EXPECT_EQ(run(args), c.exit_code);
        std::vector<std::string> said = c.said_before;
        said.push_back("samplestream: " + std::to_string(c.said_count) + " bytes written");
        EXPECT_EQ(fake_output.error_lines, said);
    }
}

// With --count-read the line leaves out what the pipe still held once its
// reader had gone, and a write the reader left during counts only as far as
// it went; a stream that ended by itself, or by a failed write, leaves its
// pipe to be read and counts all that went out.
TEST_F(stream_run, the_read_count_leaves_out_what_a_gone_reader_never_took)
{
    struct read_case {
        std::vector<std::string> args;
        uint64_t capacity;
        output_status at_capacity;
        uint64_t unread;
        uint64_t said_count;
    };
    const auto gone = output_status::reader_gone;
    const read_case cases[] = {
        {{}, 3 * stream_block_size + 5, gone, 5000, 3 * stream_block_size - 5000},
        {{"--skip", "1"}, 2 * stream_block_size, gone, 0, 2 * stream_block_size - 1},
        {{"--count"}, 2 * stream_block_size, gone, 5000, 2 * stream_block_size - 5000},  // the last one holds
        {{}, stream_block_size, gone, 2 * stream_block_size, 0},                         // another writer's bytes too
        {{"--bytes", "100000"}, UINT64_MAX, gone, 7000, 100000},
        {{"--skip", "1"}, 2 * stream_block_size, output_status::failed, 7000, 2 * stream_block_size - 1},
    };
    for (const read_case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args) + " capacity " + std::to_string(c.capacity));
        restart();
        fake_output.capacity = c.capacity;
        fake_output.at_capacity = c.at_capacity;
        fake_output.unread = c.unread;
        std::vector<std::string> args = c.args;
        args.insert(args.begin(), {"pd_rand", "--count-read"});
        std::rotate(args.begin() + 1, args.begin() + 2, args.end());
        run(args);
        ASSERT_FALSE(fake_output.error_lines.empty());
        EXPECT_EQ(fake_output.error_lines.back(), "samplestream: " + std::to_string(c.said_count) + " bytes read");
    }
}

namespace {

int last_good_fill;

void fill_until_last_good(uint8_t* buffer, uint32_t size, int fill)
{
    for (uint32_t i = 0; i < size; ++i)
        buffer[i] = static_cast<uint8_t>(i * 29 + fill * 7);
    null_entropy.fill_succeeds = fill < last_good_fill;
}

}  // namespace

// A refill that fails while skipped bytes are drawn spoils the block it falls
// in as much as one that is written: the stream ends before that block. Each
// fill serves 10,000 bytes of the sample form, so with a skip of 100,000 the
// 4th fill lies in the first block (skipped whole), the 12th in the second
// (where the skip ends and the output begins), the 15th in the third. A
// source that fails from the first fill ends even the longest skip at once.
TEST_F(stream_run, a_random_source_failing_during_a_skip_ends_the_stream_before_the_block_it_spoils)
{
    const std::vector<uint8_t> whole = library_bytes(row_named("csp_rand"), "sample", 2 * stream_block_size);
    struct failing_case {
        const char* skip;
        int failing_fill;
        uint32_t written;
    };
    const failing_case cases[] = {{"100000", 4, 0},
                                  {"100000", 12, 0},
                                  {"100000", 15, 2 * stream_block_size - 100000},
                                  {"18446744073709551615", 1, 0}};
    for (const failing_case& c : cases) {
        SCOPED_TRACE(std::string("--skip ") + c.skip + ", fill " + std::to_string(c.failing_fill) + " fails");
        restart();
        last_good_fill = c.failing_fill - 1;
        null_entropy.fill_with = fill_until_last_good;
        null_entropy.fill_succeeds = c.failing_fill > 1;
        EXPECT_EQ(run({"csp_rand", "--skip", c.skip, "--count"}), 1);
        ASSERT_EQ(fake_output.bytes.size(), c.written);
        EXPECT_TRUE(std::equal(fake_output.bytes.begin(), fake_output.bytes.end(), whole.begin() + 100000));
        EXPECT_EQ(fake_output.error_lines,
                  (std::vector<std::string>{"samplestream: the system's random source failed; the stream ends here",
                                            "samplestream: " + std::to_string(c.written) + " bytes written"}));
        EXPECT_EQ(recorded_failure_messages, std::vector<std::string>{"CryptGenRandom failed"});
    }
}
