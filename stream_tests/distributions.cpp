/*
 * Reduces each statistic to a lower and an upper tail, computed separately because 1 minus the
 * other would round a tiny tail away, then joins them into a two-sided q.
 */
#include "stream_tests/distributions.h"

#include <algorithm>
#include <boost/math/special_functions/gamma.hpp>
#include <cmath>
#include <limits>

#include "stream_tests/quiet_math.h"

test_result tails_result(std::string name, double lower, double upper)
{
    // Tails 0.01 and 0.99 give q = 0.02; discrete tails both count the observed value, so 0.6 and
    // 0.7 need the cap at 1.
    return {std::move(name), lower, std::min(1.0, 2 * std::min(lower, upper))};
}

test_result chi_square_result(std::string name, double statistic, double degrees)
{
    // The negated comparisons also catch a NaN, which then never reaches the gamma functions.
    if (!(statistic >= 0) || !(degrees > 0)) {
        const double nan = std::numeric_limits<double>::quiet_NaN();
        return {std::move(name), nan, nan};
    }
    return tails_result(std::move(name), boost::math::gamma_p(degrees / 2, statistic / 2, quiet_math()),
                        boost::math::gamma_q(degrees / 2, statistic / 2, quiet_math()));
}

test_result chi_square_upper_result(std::string name, double statistic, double degrees)
{
    test_result result = chi_square_result(std::move(name), statistic, degrees);
    // Replaces the two-sided q; input refused above keeps its NaN.
    if (statistic >= 0 && degrees > 0)
        result.q = boost::math::gamma_q(degrees / 2, statistic / 2, quiet_math());
    return result;
}

test_result poisson_result(std::string name, uint64_t count, double mean)
{
    // P(X <= x) = Q(x + 1, mean) and P(X >= x) = P(x, mean), the regularised
    // incomplete gamma functions.
    const double x = static_cast<double>(count);
    const double lower = boost::math::gamma_q(x + 1, mean, quiet_math());
    // P(X >= 0) is 1, and gamma_p needs a first argument above 0.
    const double upper = count == 0 ? 1.0 : boost::math::gamma_p(x, mean, quiet_math());
    return tails_result(std::move(name), lower, upper);
}

test_result normal_result(std::string name, double z)
{
    // P(Z <= z) = erfc(-z / sqrt 2) / 2, exact in either tail.
    return tails_result(std::move(name), 0.5 * std::erfc(-z / std::sqrt(2.0)), 0.5 * std::erfc(z / std::sqrt(2.0)));
}
