/*
 * Reduces counts or a minimum to a test_result: sparse classes are merged before Pearson's
 * statistic is summed, and a single figure's tails are compounded over all the figures.
 */
#include "stream_tests/linear_statistics.h"

#include <cmath>
#include <numeric>

#include "stream_tests/distributions.h"

std::optional<test_result> pooled_chi_square(std::string name, std::vector<double> counts,
                                             std::vector<double> probabilities, double least_expected)
{
    const double total = std::accumulate(counts.begin(), counts.end(), 0.0);
    if (total <= 0)
        return std::nullopt;
    while (probabilities.size() >= 2) {
        size_t least = 0;
        for (size_t i = 1; i < probabilities.size(); ++i)
            if (probabilities[i] < probabilities[least])
                least = i;
        // The least probable class decides: once it expects enough, so do the others. With total
        // 100 and probabilities 0.1, 0.3, 0.6, the first expects 10, under 20, and joins its
        // neighbour, leaving 0.4 and 0.6.
        if (total * probabilities[least] >= least_expected)
            break;
        size_t other = least == 0 ? 1 : least - 1;
        if (least > 0 && least + 1 < probabilities.size() && probabilities[least + 1] < probabilities[other])
            other = least + 1;
        probabilities[other] += probabilities[least];
        counts[other] += counts[least];
        probabilities.erase(probabilities.begin() + long(least));
        counts.erase(counts.begin() + long(least));
    }
    if (probabilities.size() < 2)
        return std::nullopt;
    double statistic = 0;
    for (size_t i = 0; i < counts.size(); ++i) {
        const double expected = total * probabilities[i];
        statistic += (counts[i] - expected) * (counts[i] - expected) / expected;
    }
    // Degrees of freedom count the classes left after pooling, not those passed in.
    return chi_square_upper_result(std::move(name), statistic, double(counts.size() - 1));
}

test_result lowest_result(std::string name, double at_most, double at_least, double count)
{
    // log1p and expm1 keep a tiny at_most that 1 - at_most would round away: 1e-20 over 1000
    // figures gives 1e-17, not 0.
    const double lower = at_most >= 1 ? 1 : -std::expm1(count * std::log1p(-at_most));
    const double upper = at_least <= 0 ? 0 : std::exp(count * std::log(at_least));
    return tails_result(std::move(name), lower, upper);
}
