#pragma once
// Knuth's collision test on pairs of 16-bit parts of successive words.
#include <memory>

#include "stream_tests/interface.h"

// Each 16-bit part of a word beside the same part of the next word (for
// bytes and 16-bit words, two successive 16-bit words) as one 32-bit value,
// the first pair of each four words; the collisions among each block of
// 2^19 such values of a part, summed: a result for each part from its first
// whole block on, "collisions of word pairs' bits 0-15" (for bytes and
// 16-bit words "collisions of 16-bit word pairs").
std::unique_ptr<stream_test> make_word_pair_collision_test(const stream_layout& layout);

// The expected collisions of `balls` thrown into `urns` (balls less urns
// occupied), for balls far fewer than urns.
double expected_collisions(double balls, double urns);
