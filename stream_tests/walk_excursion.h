#pragma once
// The distribution of the greatest excursion max_{k<=n} |S_k| of a simple
// random walk of n fair steps of +1 or -1, exact for the walk itself (no
// limit taken), in both tails. It is the statistic of NIST SP 800-22's
// cumulative sums test (section 2.13), whose P-value is this distribution's
// normal approximation.
#include <cstdint>

// P(max |S_k| < b) for b >= 1.
double walk_excursion_below(uint64_t n, uint64_t b);

// P(max |S_k| >= b) for b >= 1.
double walk_excursion_at_least(uint64_t n, uint64_t b);
