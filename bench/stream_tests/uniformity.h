#pragma once
// The figures the calibration judges a sample of p-values by: how far it is
// from uniform, how often its q falls in a tail, and a run's verdict over
// many results (the verdict itself is stream_tests/verdict_rule.h's).
#include <cstdint>
#include <vector>

// The Kolmogorov-Smirnov distance of `values` (sorted in place) from the
// uniform distribution on [0, 1], and the probability of a distance at least
// as large: Kolmogorov's limit with Stephens' correction for n (Stephens
// 1970, "Use of the Kolmogorov-Smirnov, Cramer-von Mises and related
// statistics without extensive tables"), within a few per cent of the exact
// figure from n = 35.
struct ks_figure {
    double distance = 0;
    double p = 1;
};
ks_figure ks_uniform(std::vector<double>& values);

// P(X >= k) for X binomial(n, rate).
double binomial_at_least(uint64_t n, uint64_t k, double rate);

// The one-sided 95 % upper bound on a rate seen k times in n (Clopper and
// Pearson 1934).
double rate_upper_bound(uint64_t n, uint64_t k);
