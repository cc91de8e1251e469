#pragma once
// RNG_test's printed output, read back line by line: its banner, then one
// summary per length it reached, each a table of the results it found
// anomalous. Nothing here judges a stream; practrand.cpp does.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// How RNG_test evaluates a result, from "normal" up to "FAIL !!!!!!!!".
enum class practrand_evaluation {
    normal,
    unusual,
    mildly_suspicious,
    suspicious,
    very_suspicious,
    very_suspicious_loud,
    fail
};

// One line of a summary's table:
// "  [Low1/8]BRank(12):256(1)          R= +4695  p~=  2e-1414    FAIL !!!!!!!!  ".
struct practrand_row {
    std::string name;       // "[Low1/8]BRank(12):256(1)"
    std::string processed;  // as printed: "p = 3.8e-35", "p =1-2.0e-15", "p~= 2e-1414", "\"pass\""
    practrand_evaluation evaluation = practrand_evaluation::normal;
    int marks = 0;  // the '!' after FAIL: how far past failing it is
    // log10 of the p-value's distance from the nearer end (0 or 1), exponents
    // past a double's range included; minus infinity at an end itself.
    double log10_tail = 0;
};

// One summary: the length reached and what was found there.
struct practrand_length {
    uint64_t bytes = 0;
    std::vector<practrand_row> rows;
    bool complete = false;  // its summary ended (the output was not cut inside it)
};

struct practrand_output {
    std::string version;  // "0.94" from "RNG_test using PractRand version 0.94"
    std::vector<practrand_length> lengths;
    bool cut = false;  // its last line has no end: the output was cut short
    // Why the output cannot be read as RNG_test's; "" when it can.
    std::string problem;
};

// Reads the output. `expected` is the length the run was asked to reach:
// a length printed with rounding ("3.000 megabytes (2^21.585 bytes)") is
// taken as it when it rounds to the same figures.
practrand_output read_practrand_output(std::string_view output, uint64_t expected);

// The banner's version: "0.94"; nothing without a banner.
std::optional<std::string> practrand_banner_version(std::string_view line);
