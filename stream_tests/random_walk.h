#pragma once
// The random walk of the stream's bits, each one a step of +1 and each zero
// one of -1, bits taken from the least significant of each byte up: its
// final position (the frequency test of NIST SP 800-22, 2.1, with the exact
// binomial tails) and its greatest distance from the origin on the way (the
// cumulative sums test, 2.13, with the walk's exact distribution).
#include <memory>

#include "stream_tests/interface.h"

std::unique_ptr<stream_test> make_random_walk_test();
