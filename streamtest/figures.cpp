/*
 * Rounds by a trip through decimal text: to_chars writes the wanted number of significant digits
 * and from_chars reads them back. describe_p uses the same writer, choosing between p itself and
 * its distance from 1.
 */
#include "streamtest/figures.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace {

std::string shortest(double value, int digits)
{
    char text[64];
    const auto written = std::to_chars(text, text + sizeof text, value, std::chars_format::general, digits);
    return std::string(text, written.ptr);
}

}  // namespace

double six_digits(double value)
{
    if (!std::isfinite(value))
        return value;
    const std::string text = shortest(value, 6);
    double rounded = value;
    std::from_chars(text.data(), text.data() + text.size(), rounded);
    return rounded;
}

std::string describe_p(double p, double q)
{
    // A tail past what a double holds is 0: say how far out it lies at least.
    const double smallest = std::numeric_limits<double>::min();
    // q is two-sided, so q / 2 is the upper tail: p = 0.999 with q = 0.002 gives "1 - 0.001".
    if (p > 0.5 && q / 2 < 0.01)
        return q / 2 < smallest ? "1 - 2e-308 or nearer 1" : "1 - " + shortest(q / 2, 2);
    return p < smallest ? "2e-308 or less" : shortest(p, 2);
}
