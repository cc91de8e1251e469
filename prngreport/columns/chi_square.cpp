#include "prngreport/columns/chi_square.h"

#include <boost/math/special_functions/gamma.hpp>
#include <limits>

namespace {

// A figure that cannot be computed reads as NaN, never as an exception.
using quiet = boost::math::policies::policy<
    boost::math::policies::domain_error<boost::math::policies::errno_on_error>,
    boost::math::policies::overflow_error<boost::math::policies::errno_on_error>,
    boost::math::policies::evaluation_error<boost::math::policies::errno_on_error>>;

}  // namespace

double chi_square_p(double statistic, double degrees)
{
    if (!(statistic >= 0) || !(degrees > 0))
        return std::numeric_limits<double>::quiet_NaN();
    return boost::math::gamma_q(degrees / 2, statistic / 2, quiet());
}
