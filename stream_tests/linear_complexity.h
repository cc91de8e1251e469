#pragma once
// Linear complexity of each bit position of the words: for bit b, the
// sequence of bit b of successive words, cut into blocks of `block_bits`,
// each block's complexity L found by Berlekamp-Massey. A generator that is
// linear over GF(2) with k bits of state gives every such sequence a
// complexity of at most k (at most k times the interleave where a word of
// the layout spreads one of the generator's bit positions over several).
#include <cstdint>
#include <memory>
#include <vector>

#include "stream_tests/interface.h"

// P(L <= complexity) and P(L >= complexity) for a random sequence of
// `length` bits.
double complexity_at_most(int64_t length, int64_t complexity);
double complexity_at_least(int64_t length, int64_t complexity);

// For an even `length`, the probabilities of L - length / 2 at most -3,
// -2, -1, 0, 1, 2 and at least 3.
std::vector<double> complexity_class_probabilities(int64_t length);

// `block_bits` is even and a multiple of 64; one block of `block_bits`
// words in `share` is examined, every bit position of it, or where
// `one_position` only one, the next in turn from bit 0. Its results:
// "complexity M bit b", a chi-square over the classes above for each bit
// position (pooled while few blocks are in), and "complexity M lowest",
// the least complexity of all blocks and positions.
std::unique_ptr<stream_test> make_linear_complexity_test(const stream_layout& layout, int block_bits, uint64_t share,
                                                         bool one_position);
