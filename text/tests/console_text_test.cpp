#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "text/tests/standard_streams.h"
#include "text/text.h"

namespace {

class console_text : public testing::Test {
protected:
    void TearDown() override { restore_standard_streams(); }
};

// Bytes go out as they are: CR LF untranslated, no NUL, nothing added.
TEST_F(console_text, write_text_passes_the_bytes_unchanged)
{
    capture_standard_output();
    const uint32_t prompt = write_text("\r\nPress enter to continue...\r\n");
    const uint32_t empty = write_text("");
    const uint32_t line = write_text("a\nb\r");
    const std::string out = take_standard_output();
    restore_standard_streams();
    EXPECT_EQ(out, "\r\nPress enter to continue...\r\na\nb\r");
    EXPECT_EQ(prompt, 30u);
    EXPECT_EQ(empty, 0u);
    EXPECT_EQ(line, 4u);
}

// Nobody reads the output any more: the write fails quietly and the
// process goes on.
TEST_F(console_text, write_text_to_a_broken_pipe_gives_0)
{
    capture_standard_output();
    break_standard_output();
    const uint32_t written = write_text("lost\r\n");
    restore_standard_streams();
    EXPECT_EQ(written, 0u);
}

TEST_F(console_text, read_line_takes_at_most_count_and_adds_nothing)
{
    feed_standard_input("abcdef\r\n");
    char buffer[8];
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(read_line(buffer, 4), 4u);
    EXPECT_EQ(std::string(buffer, 8), "abcd####");
    EXPECT_EQ(read_line(buffer, 8), 4u);
    EXPECT_EQ(std::string(buffer, 4), "ef\r\n");
    EXPECT_EQ(read_line(buffer, 8), 0u);  // the end of the stream
}

TEST_F(console_text, enter_alone_leaves_an_empty_text)
{
    feed_standard_input("\r\n");
    EXPECT_STREQ(wait_for_enter(), "");
    char rest[128];
    EXPECT_EQ(read_line(rest, sizeof rest), 0u);
}

// 126 characters and CR LF fill the 128-byte buffer exactly.
TEST_F(console_text, a_line_of_126_characters_is_taken_whole)
{
    const std::string line(126, 'a');
    feed_standard_input(line + "\r\n");
    EXPECT_EQ(wait_for_enter(), line);
    char rest[128];
    EXPECT_EQ(read_line(rest, sizeof rest), 0u);
}

// A longer line leaves its tail queued; the next wait takes it at once.
TEST_F(console_text, a_line_of_200_characters_leaves_its_tail)
{
    std::string line;
    for (int i = 0; i < 200; ++i)
        line += static_cast<char>('a' + i % 26);
    feed_standard_input(line + "\r\n");
    const char* first = wait_for_enter();
    EXPECT_EQ(std::string(first, 128), line.substr(0, 128));
    EXPECT_EQ(wait_for_enter(), line.substr(128));
    char rest[128];
    EXPECT_EQ(read_line(rest, sizeof rest), 0u);
}

// At the end of the stream every wait returns at once.
TEST_F(console_text, waits_at_the_end_of_the_stream_return_at_once)
{
    feed_standard_input("");
    for (int i = 0; i < 3; ++i)
        EXPECT_NE(wait_for_enter(), nullptr);
    char rest[128];
    EXPECT_EQ(read_line(rest, sizeof rest), 0u);
}

}  // namespace
