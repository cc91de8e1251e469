#include "stream_tests/pair_fourier.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "stream_tests/distributions.h"

namespace {

constexpr int size = 256;

// cos and sin of 2 pi k / 256 for k < 256: from cos(pi / 2) = 0 by the
// half-angle formulas, then by products of the complex roots, each step
// correctly rounded on every target as no library's cos need be.
struct twiddles {
    std::array<double, size> cos{}, sin{};

    twiddles()
    {
        // e^(2 pi i / 256): pi / 2 halved six times.
        double c = 0, s = 1;
        for (int halving = 0; halving < 6; ++halving) {
            const double half_c = std::sqrt((1 + c) / 2);
            s = s / (2 * half_c);
            c = half_c;
        }
        cos[0] = 1;
        sin[0] = 0;
        for (int k = 1; k < size; ++k) {
            // Each root the last times the first: some 256 roundings at
            // most, far below what a largest ordinate could notice.
            cos[k] = cos[k - 1] * c - sin[k - 1] * s;
            sin[k] = sin[k - 1] * c + cos[k - 1] * s;
        }
    }
};

const twiddles& roots()
{
    static const twiddles table;
    return table;
}

}  // namespace

void fourier_256(double* re, double* im)
{
    // Radix-2, decimation in time: the bit-reversed order, then the
    // butterflies, e^(-2 pi i k / 256) = cos - i sin.
    for (int i = 1, j = 0; i < size; ++i) {
        int bit = size >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j |= bit;
        if (i < j) {
            std::swap(re[i], re[j]);
            std::swap(im[i], im[j]);
        }
    }
    const twiddles& w = roots();
    for (int length = 2; length <= size; length <<= 1) {
        const int step = size / length;
        for (int start = 0; start < size; start += length) {
            for (int k = 0; k < length / 2; ++k) {
                const double wr = w.cos[k * step], wi = -w.sin[k * step];
                const int a = start + k, b = a + length / 2;
                const double tr = re[b] * wr - im[b] * wi;
                const double ti = re[b] * wi + im[b] * wr;
                re[b] = re[a] - tr;
                im[b] = im[a] - ti;
                re[a] += tr;
                im[a] += ti;
            }
        }
    }
}

// Good (1953) reads the serial test's chi-square as the sum of the pairs'
// Fourier ordinates |F(s, t)|^2 / n over every frequency but (0, 0); a
// deviation confined to a few frequencies (the second byte b' = a b + k
// mod 256 with k unevenly spread: F lives on the line (-a t, t)) is lost
// in the sum's 65,535 degrees of freedom and stands out as its largest
// ordinate, Fisher's (1929) test of the periodogram's largest peak. Under
// the null each F(s, t) with s and t nonzero is a sum of n terms of mean
// 0 and E|.|^2 = 1, uncorrelated with every other (for overlapping pairs
// too: two of them that share a byte leave another byte's root of unity
// alone, whose mean is 0), and F(-s, -t) is its conjugate: |F|^2 / n is
// exponential of mean 1 at 32,512 independent frequencies, (128, 128)
// left out as F is real there. The largest of M such is at most x with
// probability (1 - e^-x)^M. The frequencies with s or t zero are the
// bytes' own, which the frequency test reads.
test_result pair_fourier_result(std::string name, const uint64_t* counts, double pairs)
{
    std::vector<double> re(size * size), im(size * size, 0.0);
    for (int a = 0; a < size; ++a)
        for (int b = 0; b < size; ++b)
            re[static_cast<size_t>(a * size + b)] = static_cast<double>(counts[a | b << 8]);
    // Along the second byte for each first byte, then along the first.
    for (int a = 0; a < size; ++a)
        fourier_256(re.data() + a * size, im.data() + a * size);
    double largest = 0;
    std::array<double, size> column_re{}, column_im{};
    for (int t = 1; t < size; ++t) {
        for (int a = 0; a < size; ++a) {
            column_re[a] = re[static_cast<size_t>(a * size + t)];
            column_im[a] = im[static_cast<size_t>(a * size + t)];
        }
        fourier_256(column_re.data(), column_im.data());
        for (int s = 1; s < size; ++s) {
            if (s == 128 && t == 128)
                continue;
            largest = std::max(largest, column_re[s] * column_re[s] + column_im[s] * column_im[s]);
        }
    }
    const double x = largest / pairs;
    constexpr double frequencies = (255.0 * 255.0 - 1) / 2;
    const double log_below = frequencies * std::log1p(-std::exp(-x));
    return tails_result(std::move(name), std::exp(log_below), -std::expm1(log_below));
}
