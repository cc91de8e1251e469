#pragma once
// The rule every battery of the suite judges its results by: each result's
// two-sided q, Holm's step-down over all of a run's results, and the two
// thresholds on the adjusted q.
#include <cstddef>
#include <vector>

// Below these Holm-adjusted two-sided p-values a result fails, or is
// suspect.
constexpr double failed_below = 1e-6;
constexpr double suspect_below = 1e-3;

enum class rule_verdict { passed, suspect, failed };

// 2 min(p, 1 - p): how far out in either tail a p-value lies.
double two_sided(double p);

// Holm's step-down adjustment of the q-values, in their order: the i-th
// smallest of m is multiplied by m - i + 1, and no adjusted value is below
// one of a smaller q. It holds its error rate however the tests depend on
// each other, as tests that read the same bytes do. `untested` more results,
// not known yet, count as q = 1: a result judged so is judged no better
// than once they are known, whatever they turn out to be.
std::vector<double> holm_adjusted(const std::vector<double>& q, size_t untested = 0);

// The verdict of an adjusted q-value.
rule_verdict verdict_of(double adjusted);
