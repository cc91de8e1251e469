#pragma once
// The two reductions the tests of linear structure share: a chi-square over
// classes of a discrete figure, and the exact tails of the lowest figure.
#include <optional>
#include <string>
#include <vector>

#include "stream_tests/interface.h"

// A chi-square of `counts` over ordered classes against their null
// `probabilities`, each class with too few expected (under
// `least_expected`) pooled with its smaller neighbour; none while fewer than
// two classes would be left. Cochran's rule of thumb, 5, holds at the usual
// levels but not at the 1e-5 and 1e-6 a verdict over many results reads,
// where the upper tail of ideal counts came 2 to 4 times as often as its
// due; from 20 it comes within a third of it. Its q is the
// upper tail alone, as NIST SP 800-22 judges rank and complexity (3.5,
// 3.10): a few hundred counts land on their expectations too often for the
// lower tail, 128 matrices of 32 by 32 once in 120 at q below 0.001.
std::optional<test_result> pooled_chi_square(std::string name, std::vector<double> counts,
                                             std::vector<double> probabilities, double least_expected = 20);

// The least of `count` independent figures, where a single figure is at
// most the least one seen with probability `at_most` and at least it with
// probability `at_least`: P(min <= x) = 1 - (1 - at_most)^count, and
// P(min >= x) = at_least^count.
test_result lowest_result(std::string name, double at_most, double at_least, double count);
