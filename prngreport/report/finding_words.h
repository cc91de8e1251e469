#pragma once
// What an engine's finding means, in words a user can act on: "the lowest
// bits of the bytes follow a short linear recurrence" for streamtest's
// "[Low1/8] complexity 163840 lowest, p = 2e-308 or less". One table of
// words a test family, each with the page of docs/ that describes it; a
// test the table does not know is said as a test of its engine.
#include <string>

struct finding_words {
    std::string said;  // the sentence, without the engine's own figures
    // The finding's description in docs/: "findings.md#linear-complexity".
    std::string doc;
};

// `engine` as the model names it ("streamtest", "practrand", "dieharder"),
// `finding` as that engine's result gives it (dieharder's: a test's name).
finding_words words_of_finding(const std::string& engine, const std::string& finding);
