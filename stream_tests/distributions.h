#pragma once
// The null distributions the tests reduce their statistics to, each giving a
// test_result with both tails kept exact as far out as a double reaches.
#include <cstdint>
#include <string>

#include "stream_tests/interface.h"

// A chi-square statistic with `degrees` degrees of freedom.
test_result chi_square_result(std::string name, double statistic, double degrees);

// A chi-square statistic judged by its upper tail alone: q = P(X >= x),
// p as above. For counts few enough that the statistic takes only a few
// values near 0, where the chi-square's lower tail is far from theirs.
test_result chi_square_upper_result(std::string name, double statistic, double degrees);

// A count of a Poisson distribution of the given mean, both tails exact.
test_result poisson_result(std::string name, uint64_t count, double mean);

// A standard normal z.
test_result normal_result(std::string name, double z);

// A figure whose lower tail P(X <= x) and upper tail P(X >= x) are known,
// as for a discrete statistic.
test_result tails_result(std::string name, double lower, double upper);
