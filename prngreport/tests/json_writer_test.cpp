/*
 * Pins the exact text of json_writer: its escapes, its two-space indentation with a closing
 * newline, and numbers that survive being read back.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "prngreport/json_writer.h"

namespace {

TEST(json_writer_test, strings_are_escaped)
{
    EXPECT_EQ(json_quoted("plain"), "\"plain\"");
    EXPECT_EQ(json_quoted("a\"b\\c"), "\"a\\\"b\\\\c\"");
    EXPECT_EQ(json_quoted("line\nend\r\t"), "\"line\\nend\\r\\t\"");
    EXPECT_EQ(json_quoted(std::string("\x01\x1f", 2)), "\"\\u0001\\u001f\"");
}

TEST(json_writer_test, nesting_numbers_and_null)
{
    json_writer json;
    json.begin_object();
    json.key("n");
    json.value(0.25);
    json.key("none");
    // JSON has no NaN, so the writer puts null in its place.
    json.value(std::nan(""));
    json.key("list");
    json.begin_array();
    json.value(int64_t{-3});
    json.value(true);
    // An empty object or array closes on its own line, without a break inside.
    json.begin_object();
    json.end_object();
    json.end_array();
    json.key("empty");
    json.begin_array();
    json.end_array();
    json.end_object();
    EXPECT_EQ(json.text(),
              "{\n"
              "  \"n\": 0.25,\n"
              "  \"none\": null,\n"
              "  \"list\": [\n"
              "    -3,\n"
              "    true,\n"
              "    {}\n"
              "  ],\n"
              "  \"empty\": []\n"
              "}\n");
}

TEST(json_writer_test, doubles_read_back_exactly)
{
    json_writer json;
    json.value(0.1 + 0.2);
    // The sum is 0.30000000000000004, not 0.3, so it takes 17 digits to come back equal; stod
    // stops at the closing newline.
    EXPECT_EQ(std::stod(json.text()), 0.1 + 0.2);
}

}  // namespace
