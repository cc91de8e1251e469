/*
 * Turns a sample of p-values, or a count of hits, into a probability. The sample is sorted and
 * measured in one pass; the binomial tail comes from the incomplete beta function, and the upper
 * bound from its inverse.
 */
#include "bench/stream_tests/uniformity.h"

#include <algorithm>
#include <boost/math/special_functions/beta.hpp>
#include <cmath>
#include <numeric>

ks_figure ks_uniform(std::vector<double>& values)
{
    ks_figure figure;
    const size_t n = values.size();
    if (n == 0)
        return figure;
    std::sort(values.begin(), values.end());
    for (size_t i = 0; i < n; ++i) {
        const double u = std::clamp(values[i], 0.0, 1.0);
        // The empirical distribution steps from i/n to (i+1)/n here, so both sides count: a lone
        // 0.3 gives max(0.7, 0.3) = 0.7.
        figure.distance = std::max({figure.distance, double(i + 1) / double(n) - u, u - double(i) / double(n)});
    }
    const double root = std::sqrt(double(n));
    const double lambda = (root + 0.12 + 0.11 / root) * figure.distance;
    // Q(lambda) = 2 sum_{k>=1} (-1)^(k-1) exp(-2 k^2 lambda^2); near 0 the
    // series converges slowly, and Q is 1 to within its rounding.
    if (lambda < 0.2)
        return figure;
    double sum = 0;
    for (int k = 1; k <= 100; ++k) {
        const double term = std::exp(-2.0 * k * k * lambda * lambda);
        sum += (k % 2 == 1 ? 2 : -2) * term;
        if (term < 1e-18)
            break;
    }
    figure.p = std::clamp(sum, 0.0, 1.0);
    return figure;
}

double binomial_at_least(uint64_t n, uint64_t k, double rate)
{
    if (k == 0)
        return 1;
    // Past k = n + 1 the unsigned n - k + 1 below would wrap round.
    if (k > n)
        return 0;
    // P(X >= k) = I_rate(k, n - k + 1).
    return boost::math::ibeta(double(k), double(n - k + 1), rate);
}

double rate_upper_bound(uint64_t n, uint64_t k)
{
    // Takes in n = 0, and keeps n - k at 1 or more below.
    if (k >= n)
        return 1;
    return boost::math::ibeta_inv(double(k + 1), double(n - k), 0.95);
}
