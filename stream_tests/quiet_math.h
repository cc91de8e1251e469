#pragma once
// Boost.Math's special functions, told that a figure they cannot compute
// reads as NaN (with errno set), never as an exception.
#include <boost/math/policies/policy.hpp>

using quiet_math =
    boost::math::policies::policy<boost::math::policies::domain_error<boost::math::policies::errno_on_error>,
                                  boost::math::policies::overflow_error<boost::math::policies::errno_on_error>,
                                  boost::math::policies::evaluation_error<boost::math::policies::errno_on_error>>;
