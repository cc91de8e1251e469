#pragma once
// Bit sums over blocks at every scale from 2^6 bits up: the sum of each
// block of 2^k bits is binomial(2^k, 1/2) under independence, and successive
// blocks' sums are independent. A stream whose density of ones wanders at
// some scale shows there: in the spread of the block sums (the classes
// alone, a chi-square over five classes with exact probabilities) or in the
// dependence of successive blocks (overlapping pairs of classes, Good's
// serial statistic, and the correlation of successive sums as a z).
// PractRand's BCFN looks for the same wandering.
#include <memory>

#include "stream_tests/interface.h"

std::unique_ptr<stream_test> make_block_sum_test();
