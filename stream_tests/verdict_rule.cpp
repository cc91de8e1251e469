/*
 * Folds p-values into two-sided q-values, adjusts a run's q-values together and turns each
 * adjusted value into a verdict.
 */
#include "stream_tests/verdict_rule.h"

#include <algorithm>
#include <cstddef>

double two_sided(double p)
{
    return std::min(1.0, 2 * std::min(p, 1 - p));
}

std::vector<double> holm_adjusted(const std::vector<double>& q, size_t untested)
{
    const size_t m = q.size() + untested;
    std::vector<size_t> order(q.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return q[a] < q[b]; });
    std::vector<double> adjusted(q.size());
    double floor = 0;
    for (size_t rank = 0; rank < order.size(); ++rank) {
        // The running maximum keeps adjusted values in the order of q: for q of 0.01, 0.04, 0.03
        // and none untested, the products by rank 0.03, 0.06, 0.04 become 0.03, 0.06, 0.06.
        floor = std::max(floor, std::min(1.0, static_cast<double>(m - rank) * q[order[rank]]));
        adjusted[order[rank]] = floor;
    }
    return adjusted;
}

rule_verdict verdict_of(double adjusted)
{
    return adjusted < failed_below    ? rule_verdict::failed
           : adjusted < suspect_below ? rule_verdict::suspect
                                      : rule_verdict::passed;
}
