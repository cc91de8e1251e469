#include "stream_tests/walk_excursion.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "stream_tests/binomial_half.h"

namespace {

// P(S_n >= y): S_n = 2X - n with X binomial(n, 1/2).
double walk_at_least(uint64_t n, int64_t y)
{
    const int64_t twice = static_cast<int64_t>(n) + y;
    return binomial_half_upper(n, twice <= 0 ? twice / 2 : (twice + 1) / 2);
}

// The walk absorbed at -b and b, as a sum over the eigenvectors
// sin(pi j (x + b) / 2b) of its transition matrix (eigenvalues
// cos(pi j / 2b)) started at 0 (Feller vol. 1, XIV.5):
//   P(max |S_k| < b) = (1/b) sum_{j odd} sin(pi j / 2) cot(pi j / 4b) cos(pi j / 2b)^n.
// The terms fall as exp(-n pi^2 j^2 / 8 b^2): quick where b is small
// against sqrt(n), the lower tail.
double survival_by_eigenvectors(uint64_t n, uint64_t b)
{
    // The one state of b = 1 is left at the first step; its eigenvalue
    // cos(pi / 2) is 0 only up to rounding.
    if (b == 1)
        return n == 0 ? 1 : 0;
    const double pi = std::numbers::pi;
    const double bd = static_cast<double>(b);
    const double nd = static_cast<double>(n);
    auto term = [&](uint64_t j) {
        const double jd = static_cast<double>(j);
        const double c = std::cos(pi * jd / (2 * bd));
        if (c == 0)
            return 0.0;
        double magnitude = std::exp(nd * std::log(std::fabs(c)));
        if (c < 0 && n % 2 == 1)
            magnitude = -magnitude;
        const double sign = (j % 4 == 1) ? 1.0 : -1.0;
        return sign * magnitude / (bd * std::tan(pi * jd / (4 * bd)));
    };
    double sum = 0;
    for (uint64_t j = 1; j <= b; j += 2) {
        const double near = term(j);
        // Its mirror 2b - j has the same |cos|, a smaller weight.
        const double far = 2 * b - j != j ? term(2 * b - j) : 0;
        sum += near + far;
        if (std::fabs(near) < 1e-20 * std::fabs(sum) || (near == 0 && j > 1))
            break;
    }
    return sum;
}

// The walk reflected about -b and b (the method of images; Feller vol. 1,
// III.7, XIV.9):
//   P(max |S_k| >= b) = 2 sum_{i>=0} (-1)^i [G((2i+1)b) + G((2i+1)b + 1)],
// G(y) = P(S_n >= y). The terms fall as exp(-(2i+1)^2 b^2 / 2n): quick where
// b is large against sqrt(n), the upper tail.
double excursion_by_images(uint64_t n, uint64_t b)
{
    double sum = 0;
    for (uint64_t i = 0;; ++i) {
        const uint64_t level = (2 * i + 1) * b;
        if (level > n)
            break;
        const double term =
            walk_at_least(n, static_cast<int64_t>(level)) + walk_at_least(n, static_cast<int64_t>(level) + 1);
        sum += (i % 2 == 0 ? 2 : -2) * term;
        if (term < 1e-20 * sum)
            break;
    }
    return std::clamp(sum, 0.0, 1.0);
}

bool small_against_walk(uint64_t n, uint64_t b)
{
    return static_cast<double>(b) * static_cast<double>(b) <= static_cast<double>(n);
}

}  // namespace

double walk_excursion_below(uint64_t n, uint64_t b)
{
    if (b > n)
        return 1;
    if (small_against_walk(n, b))
        return std::clamp(survival_by_eigenvectors(n, b), 0.0, 1.0);
    return 1 - excursion_by_images(n, b);
}

double walk_excursion_at_least(uint64_t n, uint64_t b)
{
    if (b > n)
        return 0;
    if (small_against_walk(n, b))
        return 1 - std::clamp(survival_by_eigenvectors(n, b), 0.0, 1.0);
    return excursion_by_images(n, b);
}
