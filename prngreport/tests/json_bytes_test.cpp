/*
 * Checks that json_of_bytes and bytes_of_json undo each other across a dump and a parse, and that
 * JSON of other shapes is refused.
 */
#include <gtest/gtest.h>

#include "prngreport/model/json_bytes.h"

namespace {

using json = nlohmann::ordered_json;

// UTF-8 stays a plain string; anything else comes back byte for byte, and
// the dump of either never throws.
TEST(json_bytes, text_as_it_is_and_other_bytes_whole)
{
    std::string every_byte;
    for (int c = 0; c < 256; ++c)
        every_byte += static_cast<char>(c);
    // Beside valid text come 0xff, which UTF-8 does not use, an encoded surrogate (ed a0 80) and a
    // lead byte without its second byte.
    for (const std::string& bytes : {std::string(""), std::string("plan/\xc3\xa9t\xc3\xa9"), std::string("plan\xff"),
                                     std::string("\xed\xa0\x80"), std::string("\xc3"), every_byte}) {
        const json kept = json::parse(json_of_bytes(bytes).dump());
        // Starts non-empty so that the case of the empty string shows that the result is really
        // written.
        std::string back = "unread";
        ASSERT_TRUE(bytes_of_json(kept, back)) << kept;
        EXPECT_EQ(back, bytes);
    }
    EXPECT_EQ(json_of_bytes("plan/\xc3\xa9t\xc3\xa9"), json("plan/\xc3\xa9t\xc3\xa9"));
    EXPECT_EQ(json_of_bytes("a\xff"), json({{"hex", "61ff"}}));
}

TEST(json_bytes, what_it_did_not_make_is_refused)
{
    // The hex form is strict: an even number of lower-case digits, as a string, under the single
    // key "hex".
    for (const char* text : {R"(3)", R"(null)", R"(["a"])", R"({"hex": "6"})", R"({"hex": "6g"})", R"({"hex": "6F"})",
                             R"({"hex": 61})", R"({"hex": "61", "more": 1})", R"({"text": "61"})"}) {
        std::string bytes;
        EXPECT_FALSE(bytes_of_json(json::parse(text), bytes)) << text;
    }
}

}  // namespace
