#include <cstring>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "text/text.h"

namespace {

struct decimal_case {
    int32_t value;
    const char* text;
};

const decimal_case decimal_cases[] = {
    {0, "0"},
    {-1, "-1"},
    {7, "7"},
    {10, "10"},
    {-10, "-10"},
    {123456789, "123456789"},
    {1000000000, "1000000000"},
    {-1000000000, "-1000000000"},
    {2147483647, "2147483647"},
    {-2147483647 - 1, "-2147483648"},
};

// Every byte behind the NUL stays as it was: the text and its NUL are all
// that is written, at most the 12 bytes the caller provides.
TEST(format_decimal, writes_the_text_and_its_nul_only)
{
    for (const decimal_case& c : decimal_cases) {
        char out[decimal_text_size + 4];
        std::memset(out, '#', sizeof out);
        format_decimal(c.value, out);
        const size_t written = std::strlen(c.text) + 1;
        EXPECT_STREQ(out, c.text) << c.value;
        for (size_t i = written; i < sizeof out; ++i)
            EXPECT_EQ(out[i], '#') << c.value << " touched byte " << i;
    }
}

// Each text is placed so that its NUL is the last byte of a heap block of
// exactly that size, at every start alignment: a scan that reads past the
// NUL reads outside the block, which the address sanitizer reports.
TEST(text_length, counts_up_to_the_nul_never_past_the_storage)
{
    for (uint32_t length = 0; length <= 13; ++length) {
        for (uint32_t offset = 0; offset < 8; ++offset) {
            const size_t size = offset + length + 1;
            std::unique_ptr<char[]> storage(new char[size]);
            std::memset(storage.get(), 'x', size - 1);
            storage[size - 1] = '\0';
            EXPECT_EQ(text_length(storage.get() + offset), length) << "offset " << offset;
        }
    }
}

TEST(text_length, stops_at_the_first_nul)
{
    const char text[] = "ab\0cdefgh";
    EXPECT_EQ(text_length(text), 2u);
    EXPECT_EQ(text_length(text + 2), 0u);
    EXPECT_EQ(text_length(text + 3), 6u);
    EXPECT_EQ(text_length("\x80\xff\x01"), 3u);  // high bytes are not NULs
}

struct cut_case {
    const char* name;
    std::string bytes;
    uint32_t count;
    std::string after;
};

TEST(cut_at_cr, ends_the_text_at_the_first_cr_within_the_count)
{
    const cut_case cases[] = {
        {"line", "abc\r\n", 5, std::string("abc\0\n", 5)},
        {"enter alone", "\r\n", 2, std::string("\0\n", 2)},
        {"first cr only", "a\rb\r", 4, std::string("a\0b\r", 4)},
        {"no cr", "abc\n", 4, "abc\n"},
        {"cr beyond the count", "abc\r", 3, "abc\r"},
        {"nothing delivered", "\r", 0, "\r"},
    };
    for (const cut_case& c : cases) {
        std::string buffer = c.bytes;
        cut_at_cr(buffer.data(), c.count);
        EXPECT_EQ(buffer, c.after) << c.name;
    }
}

}  // namespace
