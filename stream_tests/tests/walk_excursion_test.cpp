#include "stream_tests/walk_excursion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "stream_tests/binomial_half.h"

namespace {

struct walk_tails {
    double below;     // P(max |S_k| < b), what stays inside
    double at_least;  // P(max |S_k| >= b), summed as it is absorbed
};

// The walk followed step by step, absorbed at -b and b.
walk_tails follow_walk(int n, int b)
{
    std::vector<double> inside(2 * b + 1), next(2 * b + 1);
    inside[b] = 1;
    double absorbed = 0;
    for (int step = 0; step < n; ++step) {
        std::fill(next.begin(), next.end(), 0);
        for (int x = 1; x < 2 * b; ++x) {
            next[x - 1] += inside[x] / 2;
            next[x + 1] += inside[x] / 2;
        }
        absorbed += next[0] + next[2 * b];
        next[0] = next[2 * b] = 0;
        inside.swap(next);
    }
    double below = 0;
    for (double v : inside)
        below += v;
    return {below, absorbed};
}

void expect_close(double value, double exact, const char* what, int n, int b)
{
    if (exact < 1e-280)
        EXPECT_LT(value, 1e-270) << what << " n " << n << " b " << b;
    else
        EXPECT_NEAR(value, exact, 1e-9 * exact) << what << " n " << n << " b " << b;
}

}  // namespace

TEST(walk_excursion, both_tails_match_the_walk_followed_step_by_step)
{
    for (int n : {1, 2, 7, 1023, 1024}) {
        for (int b : {1, 2, 3, 5, 8, 13, 20, 32, 45, 64, 90, 128, 200, 400, 1024, 1100}) {
            if (b > n + 1)
                continue;
            const walk_tails exact = follow_walk(n, b);
            expect_close(walk_excursion_below(n, b), exact.below, "below", n, b);
            expect_close(walk_excursion_at_least(n, b), exact.at_least, "at least", n, b);
        }
    }
}

TEST(walk_excursion, binomial_tails)
{
    // P(X <= 3) of 10 fair bits: (1 + 10 + 45 + 120) / 1024.
    EXPECT_NEAR(binomial_half_lower(10, 3), 176.0 / 1024, 1e-15);
    EXPECT_NEAR(binomial_half_upper(10, 3), 1 - 56.0 / 1024, 1e-15);
    EXPECT_EQ(binomial_half_upper(10, 11), 0);
    EXPECT_EQ(binomial_half_lower(10, -1), 0);
    // Far out: P(X >= 2^20 / 2 + 10 sd), normal tail 7.6e-24 within its
    // continuity and kurtosis corrections.
    EXPECT_NEAR(binomial_half_upper(1 << 20, (1 << 19) + 5120) / 7.62e-24, 1, 0.02);
}

// Long walks, beyond following them step by step: near Brownian motion's
// law of max |W| on [0, 1] (Feller vol. 2, X.5), P(max < a) =
// (4/pi) sum_k (-1)^k / (2k+1) exp(-(2k+1)^2 pi^2 / 8a^2), within the
// walk's O(1/sqrt n); and the two tails, each summed its own way, add to 1.
TEST(walk_excursion, long_walks_near_the_brownian_limit)
{
    const uint64_t n = uint64_t{1} << 30;
    const double root = std::sqrt(static_cast<double>(n));
    for (double a : {0.4, 0.8, 1.0, 1.3, 2.0, 3.5}) {
        double limit = 0;
        for (int k = 0; k < 50; ++k)
            limit += (k % 2 ? -4 : 4) / (std::numbers::pi * (2 * k + 1)) *
                     std::exp(-(2 * k + 1) * (2 * k + 1) * std::numbers::pi * std::numbers::pi / (8 * a * a));
        const uint64_t b = static_cast<uint64_t>(a * root);
        const double below = walk_excursion_below(n, b);
        EXPECT_NEAR(below, limit, 1e-3 * std::min(limit, 1 - limit) + 1e-4 / root) << a;
        EXPECT_NEAR(below + walk_excursion_at_least(n, b), 1, 1e-12) << a;
    }
    // Either side of where the two sums take over from each other.
    for (uint64_t b = 32767; b <= 32769; ++b)
        EXPECT_NEAR(walk_excursion_below(n, b) + walk_excursion_at_least(n, b), 1, 1e-12) << b;
}
