#pragma once
// Finite differences of the stream's words at a power-of-two lag: the test
// of the potency of a congruential generator of power-of-two modulus, seen
// through its high bits.
#include <memory>

#include "stream_tests/interface.h"

// The 4th differences w[n] - 4 w[n+L] + 6 w[n+2L] - 4 w[n+3L] + w[n+4L]
// (mod 2^word_bits) of the words of `layout`, L words of 128 KiB, their
// high 8 bits counted: result "4th differences at lag 2^k" once a block of
// 5 L words has been read.
std::unique_ptr<stream_test> make_lag_difference_test(const stream_layout& layout);
