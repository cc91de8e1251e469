#pragma once
// What streamtest prints: a line per length as the run goes, the closing
// lines, or the whole run as one JSON object.
#include <string>

#include "streamtest/judgement.h"
#include "streamtest/run_tests.h"

struct run_summary {
    std::string stream;  // "tesk_nrandom, sample" or "standard input"
    int word_bits = 8;
    uint64_t from = 0, to = 0;
    const run_outcome* outcome = nullptr;
    const run_judgement* judged = nullptr;
};

// "PASSED", "SUSPECT" or "FAILED".
const char* verdict_word(rule_verdict verdict);

// The run's verdict: "UNTESTED" where no test gave a result (no result is
// no pass), else verdict_word's.
const char* run_verdict_word(const run_outcome& outcome, rule_verdict verdict);

// A result is unusual where its two-sided q is below this, before any
// adjustment: worth a look, no verdict.
constexpr double unusual_below = 1e-3;

// "2^21 bytes (2 MiB): 45 results; unusual: [Low1/8] gaps of 0, p = 1.2e-05"
// (or "none unusual"), without a line end.
std::string length_line(const length_results& length);

// The lines after the last length, each with `line_end`: how the stream
// ended where it ended early or was interrupted, then "fails at ..." or
// "no failure to ...".
std::string closing_lines(const run_summary& run, const char* line_end);

// The run as one JSON object and a line end.
std::string json_report(const run_summary& run, const char* line_end);
