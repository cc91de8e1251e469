/*
 * Takes the upper tail from Boost's gamma_q, after negated comparisons that turn away NaN along
 * with out-of-range arguments.
 */
#include "prngreport/columns/chi_square.h"

#include <boost/math/special_functions/gamma.hpp>
#include <limits>

#include "stream_tests/quiet_math.h"

double chi_square_p(double statistic, double degrees)
{
    if (!(statistic >= 0) || !(degrees > 0))
        return std::numeric_limits<double>::quiet_NaN();
    return boost::math::gamma_q(degrees / 2, statistic / 2, quiet_math());
}
