#pragma once
// The sample figures: ent over the bytes of a sample file, fed through a pipe.
#include <cstdint>
#include <string>

struct ent_figures {
    bool ran = false;
    std::string problem;  // why not: "not run", "ent failed: ..."
    double entropy = 0;             // bits per byte
    double chi_square = 0;          // over 256 byte values
    double chi_square_p = 0;        // with 255 degrees of freedom
    double mean = 0;
    double monte_carlo_pi = 0;
    double pi_error = 0;            // percent of pi, as ent states it
    double serial_correlation = 0;
};

// Reads ent -t's output ("0,File-bytes,Entropy,...", then "1,..."), which
// must count `expected_bytes` bytes, and works out the figures ent gives
// only in its plain form. On a text that is not that, ran is false and
// problem says why.
ent_figures parse_ent_terse(const std::string& output, uint64_t expected_bytes);

// Runs `ent -t` (`ent` the path of the program) on the bytes.
ent_figures run_ent(const std::string& ent, const uint8_t* bytes, size_t size);

// ent's own words about its date ("January 28th, 2008"), the last line of
// its usage text; "" when it gives none.
std::string ent_version(const std::string& ent);
