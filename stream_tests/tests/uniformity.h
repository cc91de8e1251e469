#pragma once
// Whether p-values look uniform: the Kolmogorov-Smirnov statistic against
// the uniform distribution and its asymptotic upper tail (Kolmogorov's
// series, with Stephens' correction for a finite count).
#include <algorithm>
#include <cmath>
#include <vector>

inline double ks_upper_tail(std::vector<double> p)
{
    std::sort(p.begin(), p.end());
    const double n = static_cast<double>(p.size());
    double d = 0;
    for (size_t i = 0; i < p.size(); ++i)
        d = std::max({d, (static_cast<double>(i) + 1) / n - p[i], p[i] - static_cast<double>(i) / n});
    const double lambda = (std::sqrt(n) + 0.12 + 0.11 / std::sqrt(n)) * d;
    double sum = 0;
    for (int k = 1; k <= 100; ++k)
        sum += (k % 2 == 1 ? 2 : -2) * std::exp(-2.0 * k * k * lambda * lambda);
    return std::clamp(sum, 0.0, 1.0);
}
