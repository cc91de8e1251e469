#pragma once
// The Fourier spectrum of the counts of the stream's pairs of bytes: its
// largest ordinate, where a pair's second byte follows from its first by a
// linear rule mod 256 and a carry that chance alone does not spread evenly.
#include <cstddef>
#include <cstdint>
#include <string>

#include "stream_tests/interface.h"

// The pairs' counts, a pair's cell its first byte plus 256 times its second,
// of `pairs` pairs in all: result `name`, the largest of |F(s, t)|^2 / n
// over the frequencies with s and t both nonzero.
test_result pair_fourier_result(std::string name, const uint64_t* counts, double pairs);

// The 256-point discrete Fourier transform of `re` and `im` in place,
// F(k) = sum x(j) e^(-2 pi i j k / 256), with twiddles computed from square
// roots alone so that every target gives the same bits.
void fourier_256(double* re, double* im);
