/*
 * Turns circular tuple counts into one Pearson sum per tuple length, then differences those sums
 * into cores. serial_core_degrees gives the degrees of freedom to read each core against. The last
 * two functions work from the class probabilities.
 */
#include "stream_tests/serial_tuples.h"

#include <algorithm>
#include <cmath>

std::vector<double> serial_statistics(const std::vector<uint64_t>& counts, int classes, int length,
                                      const std::vector<double>& p)
{
    double n = 0;
    for (uint64_t c : counts)
        n += static_cast<double>(c);
    std::vector<double> psi2(length);
    std::vector<uint64_t> marginal = counts;
    // Longest first, so one table folds down to each shorter length; on a circle n stays the same.
    for (int t = length; t >= 1; --t) {
        double sum = 0;
        for (size_t cell = 0; cell < marginal.size(); ++cell) {
            double cell_p = 1;
            for (size_t rest = cell, i = 0; i < static_cast<size_t>(t); ++i, rest /= classes)
                cell_p *= p[rest % classes];
            // A divisor below, so n and every class probability must be above zero.
            const double expected = n * cell_p;
            const double excess = static_cast<double>(marginal[cell]) - expected;
            sum += excess * excess / expected;
        }
        psi2[t - 1] = sum;
        // The (t-1)-tuples of a circle are its t-tuples without their last class.
        std::vector<uint64_t> shorter(marginal.size() / classes);
        // With 3 classes, cell 14 (digits 1, 1, 2) adds to cell 4 (digits 1, 1).
        for (size_t cell = 0; cell < marginal.size(); ++cell)
            shorter[cell / classes] += marginal[cell];
        marginal.swap(shorter);
    }
    return psi2;
}

std::vector<double> serial_cores(const std::vector<double>& psi2)
{
    std::vector<double> cores(psi2.size());
    // Sums 2, 7, 15 give cores 2, 3, 3.
    for (size_t i = 0; i < psi2.size(); ++i) {
        const double one_back = i >= 1 ? psi2[i - 1] : 0;
        const double two_back = i >= 2 ? psi2[i - 2] : 0;
        // A sum of squares; rounding may leave a hair below 0.
        cores[i] = std::max(0.0, psi2[i] - 2 * one_back + two_back);
    }
    return cores;
}

double serial_core_degrees(int classes, int t)
{
    // For 3 classes the general formula would give 4/3 here, not 2.
    if (t == 1)
        return classes - 1;
    return (classes - 1.0) * (classes - 1.0) * std::pow(classes, t - 2);
}

std::vector<double> merge_class_p(const std::vector<double>& p, const std::vector<int>& map, int new_classes)
{
    std::vector<double> merged(new_classes);
    for (size_t c = 0; c < p.size(); ++c)
        merged[map[c]] += p[c];
    return merged;
}

double least_expected(double n, const std::vector<double>& p, int t)
{
    // The rarest cell repeats the least likely class t times; p must not be empty.
    return n * std::pow(*std::min_element(p.begin(), p.end()), t);
}
