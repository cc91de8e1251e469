#pragma once
// The count of ones among n fair bits, binomial(n, 1/2): its exact tails,
// and the five classes the tests sort such counts into.
#include <array>
#include <cstdint>

// P(X <= x) and P(X >= x), each computed directly so that it keeps its
// precision far out in its own tail.
double binomial_half_lower(uint64_t n, int64_t x);
double binomial_half_upper(uint64_t n, int64_t x);

// Five classes around the mean m = n / 2 (n even): below m - outer, below
// m - inner, within inner of m, up to m + outer, above m + outer; symmetric,
// with their exact probabilities.
struct binomial_classes {
    std::array<uint64_t, 4> starts{};  // the least count of classes 1 to 4
    std::array<double, 5> p{};

    int class_of(uint64_t ones) const
    {
        return (ones >= starts[0]) + (ones >= starts[1]) + (ones >= starts[2]) + (ones >= starts[3]);
    }
};

binomial_classes make_binomial_classes(uint64_t n, uint64_t inner, uint64_t outer);

// The classes of a block of n bits: the middle class half a standard
// deviation either side of the mean, the outer ones beyond one and a half.
binomial_classes block_classes(uint64_t n);
