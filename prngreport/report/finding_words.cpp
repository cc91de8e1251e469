#include "prngreport/report/finding_words.h"

#include <cctype>
#include <cstdlib>
#include <string_view>

namespace {

// A family of tests: the names that begin with `start` (a whole word of
// it; a leading count in the name reads as N: "N-bit words"), what its
// words are about where the finding names no fold of the words, what they
// show, and the heading of docs/findings.md that describes the family;
// where a figure too low means something else than one too high (a χ² too
// small: values spread too evenly), what a p near 0 shows. The first family
// that fits is taken, so a longer start comes before the shorter one it
// begins with.
struct family {
    std::string_view start;
    const char* subject;
    const char* words;
    const char* anchor;
    const char* low_words = nullptr;
};

// streamtest's tests, and the report's own statistics judged among them.
constexpr family streamtest_families[] = {
    {"bytes", "the bytes", "take some values more often than others", "byte-frequencies",
     "are spread over their values too evenly"},
    {"N-bit words", "the 16-bit words", "take some values more often than others", "byte-frequencies",
     "are spread over their values too evenly"},
    {"byte pairs", "the bytes", "depend on the byte before them", "byte-pairs",
     "follow the byte before them too evenly"},
    {"byte pair spectrum at distance", "the bytes", "follow the same byte of the word before by a rule", "byte-pairs"},
    {"byte pair spectrum", "the bytes", "follow the byte before them by a rule", "byte-pairs"},
    {"gaps", "the bytes", "come back at gaps of the wrong lengths", "gaps"},
    {"weights", "the words", "hold too many or too few 1 bits", "weights", "hold counts of 1 bits too even"},
    {"weight", "the words", "have 1-bit counts tied to the words before", "weights"},
    {"bit sums", "the blocks of bits", "hold too many or too few 1s", "bit-sums-and-the-walk"},
    {"bit sum", "the blocks of bits", "have 1-bit counts tied to the block before", "bit-sums-and-the-walk"},
    {"walk", "the bits", "hold too many 1s or too many 0s", "bit-sums-and-the-walk"},
    {"rank", "the bits", "are xor sums of earlier bits", "matrix-rank"},
    {"complexity", "the bits", "follow a short linear recurrence", "linear-complexity"},
    {"Nth differences", "the words", "follow a congruential step modulo a power of 2", "differences-at-a-lag"},
    {"collisions", "the words", "tell the next word: their pairs collide too rarely or too often", "collisions"},
    {"mod 3", "the words", "leave remainders modulo 3 that keep a linear rule", "residues-modulo-3"},
    {"ent chi-square", "the first 1,000,000 bytes", "take some values more often than others (ent)",
     "the-reports-own-statistics", "are spread over their values too evenly (ent)"},
    {"ent serial correlation", "the first 1,000,000 bytes", "correlate with the byte before them (ent)",
     "the-reports-own-statistics"},
    {"white count 512x512", "the pairs of draws", "leave too much of the picture white: a short cycle",
     "the-reports-own-statistics", "leave too little of the picture white: a lattice"},
    {"white count 4096x4096", "the pairs of draws", "leave too much of a large area white: a short cycle",
     "the-reports-own-statistics", "keep to a lattice"},
};

// RNG_test's, by the name of its test before the parameters.
constexpr family practrand_families[] = {
    {"BCFN", "the bits", "hold runs of too many 1s or 0s, at some spacing", "practrands-tests"},
    {"DC6", "the words", "have 1-bit counts tied to the words before", "practrands-tests"},
    {"Gap-16", "the 16-bit values", "come back at gaps of the wrong lengths", "practrands-tests"},
    {"FPF", "the words", "read as floating point, give uneven fractions", "practrands-tests"},
    {"BRank", "the bits", "are xor sums of earlier bits", "practrands-tests"},
    {"mod3n", "the words", "leave uneven remainders modulo 3", "practrands-tests"},
    {"TMFn", "the words", "keep to a pattern a congruential step leaves", "practrands-tests"},
};

// dieharder's, by the test's name.
constexpr family dieharder_families[] = {
    {"diehard_birthdays", "the stream", "gives birthdays whose spacings repeat too often or too rarely",
     "dieharders-tests"},
    {"diehard_bitstream", "the stream", "misses too many or too few of the 20-bit words its bits overlap in",
     "dieharders-tests"},
    {"diehard_count_1s_str", "the stream", "gives counts of 1 bits in successive bytes that follow each other",
     "dieharders-tests"},
    {"diehard_parking_lot", "the stream", "parks cars in a square too closely or too loosely", "dieharders-tests"},
    {"diehard_2dsphere", "the stream", "gives points in a square whose nearest pair is too near or too far",
     "dieharders-tests"},
    {"diehard_runs", "the stream", "rises and falls in runs of the wrong lengths", "dieharders-tests"},
    {"sts_monobit", "the stream", "holds too many 1s or too many 0s", "dieharders-tests"},
    {"rgb_kstest_test", "the stream", "gives values that are not spread evenly", "dieharders-tests"},
    {"dab_dct", "the stream", "repeats a pattern that its cosine transform shows", "dieharders-tests"},
};

template <size_t n> const family* family_of(const family (&families)[n], std::string_view name)
{
    for (const family& each : families) {
        const std::string_view start = each.start;
        if (name.starts_with(start) && (name.size() == start.size() || !std::isalnum(name[start.size()])))
            return &each;
    }
    return nullptr;
}

// "[Low1/8] ": the fold a finding is of, read off its front; 0 bits where
// it names none.
struct fold {
    int bits = 0, word_bits = 0;
};

fold fold_of(std::string_view& name)
{
    fold found;
    if (!name.starts_with("[Low"))
        return found;
    const size_t slash = name.find('/'), close = name.find(']');
    if (slash == std::string_view::npos || close == std::string_view::npos || slash > close)
        return found;
    const std::string bits(name.substr(4, slash - 4)), word(name.substr(slash + 1, close - slash - 1));
    // A fold's widths have at most two digits (64): anything else is no fold.
    const auto width = [](const std::string& digits) {
        return !digits.empty() && digits.size() <= 2 && digits.find_first_not_of("0123456789") == std::string::npos;
    };
    if (!width(bits) || !width(word))
        return found;
    found = {std::stoi(bits), std::stoi(word)};
    name.remove_prefix(close + 1);
    while (name.starts_with(' '))
        name.remove_prefix(1);
    return found;
}

// "the lowest bits of the bytes", "the low 8 bits of the 64-bit words".
std::string fold_subject(const fold& folded)
{
    const std::string words =
        folded.word_bits == 8 ? "the bytes" : "the " + std::to_string(folded.word_bits) + "-bit words";
    return (folded.bits == 1 ? std::string("the lowest bits") : "the low " + std::to_string(folded.bits) + " bits") +
           " of " + words;
}

// The test's name without its figures (", p = ...", " (124 MiB of draws,
// ...)"), a leading count read as N.
std::string family_name(std::string_view name)
{
    std::string text(name.substr(0, std::min(name.find(','), name.find(" ("))));
    size_t digits = 0;
    while (digits < text.size() && std::isdigit(static_cast<unsigned char>(text[digits])))
        ++digits;
    return digits > 0 ? "N" + text.substr(digits) : text;
}

// Whether the finding's p, as streamtest says it, lies near 0: "p = 3e-12",
// not "p = 1 - 3e-12".
bool low_tail(std::string_view finding)
{
    const size_t at = finding.rfind(", p = ");
    if (at == std::string_view::npos)
        return false;
    const std::string figure(finding.substr(at + 6));
    return !figure.starts_with("1 -") && std::strtod(figure.c_str(), nullptr) < 0.5;
}

}  // namespace

finding_words words_of_finding(const std::string& engine, const std::string& finding)
{
    std::string_view name = finding;
    const fold folded = fold_of(name);
    const std::string test = family_name(name);
    const family* known = engine == "streamtest"  ? family_of(streamtest_families, test)
                          : engine == "practrand" ? family_of(practrand_families, test)
                          : engine == "dieharder" ? family_of(dieharder_families, test)
                                                  : nullptr;
    if (known == nullptr) {
        // A test of the engine that no family here describes yet: its own
        // name says which, and the engine's page what it tests.
        const std::string of = folded.bits > 0 ? " on " + fold_subject(folded) : "";
        const std::string named(name.substr(0, name.find(", p ")));
        const std::string doc = engine == "streamtest"  ? "streamtest.md#the-tests"
                                : engine == "practrand" ? "findings.md#practrands-tests"
                                : engine == "dieharder" ? "findings.md#dieharders-tests"
                                                        : "engines.md";
        return {"the stream fails " + engine + "'s test " + named + of, doc};
    }
    const std::string subject = folded.bits > 0 ? fold_subject(folded) : known->subject;
    const char* words = known->low_words != nullptr && low_tail(finding) ? known->low_words : known->words;
    return {subject + " " + words, std::string("findings.md#") + known->anchor};
}
