/*
 * Computes exact tails of the count of ones through the incomplete beta function, and builds five
 * symmetric classes from two lower tails.
 */
#include "stream_tests/binomial_half.h"

#include <boost/math/special_functions/beta.hpp>
#include <cmath>

#include "stream_tests/quiet_math.h"

double binomial_half_upper(uint64_t n, int64_t x)
{
    if (x <= 0)
        return 1;
    // x is positive here, so the cast keeps its value, and past this test n - x cannot wrap.
    if (static_cast<uint64_t>(x) > n)
        return 0;
    // P(X >= x) = I_{1/2}(x, n - x + 1), the regularised incomplete beta.
    return boost::math::ibeta(static_cast<double>(x), static_cast<double>(n - x + 1), 0.5, quiet_math());
}

double binomial_half_lower(uint64_t n, int64_t x)
{
    // Symmetry: P(X <= x) = P(X >= n - x).
    if (x < 0)
        return 0;
    return binomial_half_upper(n, static_cast<int64_t>(n) - x);
}

binomial_classes make_binomial_classes(uint64_t n, uint64_t inner, uint64_t outer)
{
    const uint64_t m = n / 2;
    binomial_classes classes;
    // outer must not exceed m, or the subtraction wraps. For n = 64, block_classes gets sd 4,
    // inner 2 and outer 6, so the starts are 26, 30, 35 and 39.
    classes.starts = {m - outer, m - inner, m + inner + 1, m + outer + 1};
    const double below_outer = binomial_half_lower(n, static_cast<int64_t>(m - outer) - 1);
    const double below_inner = binomial_half_lower(n, static_cast<int64_t>(m - inner) - 1);
    classes.p[0] = below_outer;
    classes.p[1] = below_inner - below_outer;
    // The upper tail mirrors the lower one, so twice below_inner covers both sides.
    classes.p[2] = 1 - 2 * below_inner;
    classes.p[3] = classes.p[1];
    classes.p[4] = classes.p[0];
    return classes;
}

binomial_classes block_classes(uint64_t n)
{
    const double sd = std::sqrt(static_cast<double>(n)) / 2;
    return make_binomial_classes(n, static_cast<uint64_t>(0.5 * sd), static_cast<uint64_t>(1.5 * sd));
}
