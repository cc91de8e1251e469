// Each finding in words, and the words' link to a heading of docs/ that is
// there: a test of every family by a name its engine gives, folds and
// figures included, and the fallback for a test of none.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "prngreport/report/finding_words.h"

namespace {

// The anchors of a page of docs/, as a Markdown renderer makes them of its
// headings: lower case, blanks as '-', other marks left out.
std::set<std::string> anchors_of(const std::string& page)
{
    // A page that can't be opened gives no lines and so an empty set. The test below then reports
    // the heading as missing instead of stopping.
    std::ifstream file(std::string(PROJECT_DOCS) + "/" + page);
    // Headings that come down to the same anchor fall together here, so looking one up counts 0 or
    // 1.
    std::set<std::string> anchors;
    std::string line;
    while (std::getline(file, line)) {
        // The level of a heading makes no difference: "# Gaps" and "### Gaps" both give "gaps".
        // Any line that starts with the mark is taken, wherever on the page it stands.
        if (!line.starts_with("#"))
            continue;
        std::string anchor;
        // The text starts after the first blank, which ends the run of '#'. If there is no blank,
        // npos + 1 wraps to 0 and the whole line is read, its '#' dropped by the filter. "## The
        // report's own statistics" becomes "the-reports-own-statistics": the apostrophe goes, each
        // blank turns into one '-'. The casts to unsigned char are needed because isalnum and
        // tolower are undefined for negative values, which the bytes of UTF-8 text can be where
        // char is signed.
        for (const char c : line.substr(line.find(' ') + 1))
            if (std::isalnum(static_cast<unsigned char>(c)) || c == '-')
                anchor += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            else if (c == ' ')
                anchor += '-';
        anchors.insert(anchor);
    }
    return anchors;
}

// Runs a table of cases through words_of_finding and checks two things for each: that the words
// and the link are exactly those expected, and that the link leads to a heading now in docs/.
// Renaming a heading there therefore fails this test too, even if the code that makes the words is
// untouched.
TEST(finding_words_test, each_family_is_said_in_words_and_linked_to_its_description)
{
    // The engine and the finding go in, the words and the link are what must come out. The engine
    // matters as much as the finding, since an unknown test is worded and linked by its engine.
    struct said_case {
        const char* engine;
        const char* finding;
        const char* words;
        // Page relative to docs/, with "#anchor" where it points at a heading; "engines.md" has
        // none.
        const char* doc;
    };
    // A p near 1 and a p near 0 of the same test can need opposite words: "[Low4/16] 16-bit words"
    // at 1 - 1.9e-20 takes some values too often, at 1.9e-20 it is spread too evenly. A fold in
    // front names the bits concerned, so [Low4/16] is said as the low 4 bits of the 16-bit words
    // and [Low1/8] as the lowest bits of the bytes. A new family needs a case here for each
    // direction that is worded differently.
    const said_case cases[] = {
        {"streamtest", "[Low1/8] complexity 163840 lowest, p = 2e-308 or less",
         "the lowest bits of the bytes follow a short linear recurrence", "findings.md#linear-complexity"},
        {"streamtest", "complexity 1024 bit 3, p = 1e-9", "the bits follow a short linear recurrence",
         "findings.md#linear-complexity"},
        {"streamtest", "[Low4/16] 16-bit words, p = 1 - 1.9e-20",
         "the low 4 bits of the 16-bit words take some "
         "values more often than others",
         "findings.md#byte-frequencies"},
        {"streamtest", "[Low4/16] 16-bit words, p = 1.9e-20",
         "the low 4 bits of the 16-bit words are spread over "
         "their values too evenly",
         "findings.md#byte-frequencies"},
        {"streamtest", "bytes, p = 1 - 1e-30", "the bytes take some values more often than others",
         "findings.md#byte-frequencies"},
        {"streamtest", "byte pairs, p = 1 - 2e-308 or nearer 1", "the bytes depend on the byte before them",
         "findings.md#byte-pairs"},
        {"streamtest", "byte pairs, p = 4.3e-12", "the bytes follow the byte before them too evenly",
         "findings.md#byte-pairs"},
        {"streamtest", "[Low8/32] byte pair spectrum at distance 4, p = 1 - 2.3e-157",
         "the low 8 bits of the 32-bit words follow the same byte of the word before by a rule",
         "findings.md#byte-pairs"},
        {"streamtest", "mod 3 9-tuple spectrum, p = 9.1e-20",
         "the words leave remainders modulo 3 that keep a linear rule", "findings.md#residues-modulo-3"},
        {"streamtest", "byte pair spectrum, p = 1 - 0.0003", "the bytes follow the byte before them by a rule",
         "findings.md#byte-pairs"},
        {"streamtest", "gaps of 0, p = 1 - 7.7e-21", "the bytes come back at gaps of the wrong lengths",
         "findings.md#gaps"},
        {"streamtest", "weights 32-bit, p = 1 - 1e-12", "the words hold too many or too few 1 bits",
         "findings.md#weights"},
        {"streamtest", "[Low1/64] weight runs 8-bit, p = 1 - 2e-308 or nearer 1",
         "the lowest bits of the 64-bit words have 1-bit counts tied to the words before", "findings.md#weights"},
        {"streamtest", "bit sums 2^6, p = 1e-9", "the blocks of bits hold too many or too few 1s",
         "findings.md#bit-sums-and-the-walk"},
        {"streamtest", "bit sum correlation 2^13, p = 9.6e-12",
         "the blocks of bits have 1-bit counts tied to the block before", "findings.md#bit-sums-and-the-walk"},
        {"streamtest", "walk excursion, p = 1e-7", "the bits hold too many 1s or too many 0s",
         "findings.md#bit-sums-and-the-walk"},
        {"streamtest", "rank 128x128 lowest, p = 2e-308 or less", "the bits are xor sums of earlier bits",
         "findings.md#matrix-rank"},
        {"streamtest", "4th differences at lag 2^17, p = 1 - 2e-308",
         "the words follow a congruential step modulo a power of 2", "findings.md#differences-at-a-lag"},
        {"streamtest", "collisions of word pairs' bits 16-31, p = 1e-20",
         "the words tell the next word: their pairs collide too rarely or too often", "findings.md#collisions"},
        {"streamtest", "ent chi-square, p = 1 - 1e-9",
         "the first 1,000,000 bytes take some values more often than others (ent)",
         "findings.md#the-reports-own-statistics"},
        // A figure too low said apart from one too high where they mean
        // different things.
        {"streamtest", "white count 4096x4096 (124 MiB of draws, past the 1 MiB tested), p = 9.6e-13",
         "the pairs of draws keep to a lattice", "findings.md#the-reports-own-statistics"},
        {"streamtest", "white count 4096x4096, p = 1 - 2e-308 or nearer 1",
         "the pairs of draws leave too much of a large area white: a short cycle",
         "findings.md#the-reports-own-statistics"},
        {"streamtest", "[Low1/8] bytes, p = 2.1e-9",
         "the lowest bits of the bytes are spread over their values too "
         "evenly",
         "findings.md#byte-frequencies"},
        {"practrand", "[Low1/8]DC6-9x1Bytes-1, p = 3.8e-35",
         "the lowest bits of the bytes have 1-bit counts tied to the words before", "findings.md#practrands-tests"},
        {"practrand", "BRank(18):512(1), p ~= 2e-3073", "the bits are xor sums of earlier bits",
         "findings.md#practrands-tests"},
        {"practrand", "Gap-16:A, p = 4.0e-961", "the 16-bit values come back at gaps of the wrong lengths",
         "findings.md#practrands-tests"},
        {"dieharder", "diehard_runs", "the stream rises and falls in runs of the wrong lengths",
         "findings.md#dieharders-tests"},
        // A test no family here knows yet, by its engine's words.
        {"streamtest", "[Low1/32] spacings of 8-bit words, p = 1e-40",
         "the stream fails streamtest's test spacings of 8-bit words on the lowest bits of the 32-bit words",
         "streamtest.md#the-tests"},
        {"practrand", "NewTest(3):x, p = 1e-20", "the stream fails practrand's test NewTest(3):x",
         "findings.md#practrands-tests"},
        {"dieharder", "rgb_lagged_sum", "the stream fails dieharder's test rgb_lagged_sum",
         "findings.md#dieharders-tests"},
        {"stand_in", "odd, p = 0", "the stream fails stand_in's test odd", "engines.md"},
        // A name like a fold's that is none is the test's own.
        {"streamtest", "[Low123456789012/8] bytes, p = 0.1",
         "the stream fails streamtest's test [Low123456789012/8] bytes", "streamtest.md#the-tests"},
    };
    // The checks are EXPECTs, so one wrong case doesn't hide those after it, and the finding is
    // printed to tell which case it was.
    for (const said_case& each : cases) {
        const finding_words words = words_of_finding(each.engine, each.finding);
        EXPECT_EQ(words.said, each.words) << each.finding;
        EXPECT_EQ(words.doc, each.doc) << each.finding;
        const std::string doc = words.doc;
        // "findings.md#gaps" splits into the page "findings.md" and the anchor "gaps".
        const size_t hash = doc.find('#');
        // A link without '#' is compared as text only; whether its page exists isn't looked up.
        // The others have their page read again for each case, which keeps anchors_of free of
        // state.
        if (hash != std::string::npos)
            EXPECT_EQ(anchors_of(doc.substr(0, hash)).count(doc.substr(hash + 1)), 1u) << "no heading for " << doc;
    }
}

}  // namespace
