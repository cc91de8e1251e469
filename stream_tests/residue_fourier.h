#pragma once
// The words' residues mod 3 in overlapping 9-tuples, read by the largest
// ordinate of their Fourier spectrum over the group Z_3^9: a sum of the
// residues of a few successive words that keeps to one value more often than
// chance, as the low bytes of a prime-modulus LCG of small multiplier do.
#include <cstdint>
#include <memory>
#include <string>

#include "stream_tests/interface.h"

constexpr int residue_tuple_length = 9;
constexpr int residue_cells = 19683;  // 3^9

// Result "mod 3 9-tuple spectrum" once 2^16 words are in.
std::unique_ptr<stream_test> make_residue_fourier_test(const stream_layout& layout);

// The counts of the 9-tuples of residues (a tuple's cell its residues as
// base-3 digits, the first most significant): the largest |S(a)|^2 / n over
// the frequencies a whose first entry is 1, where n is the tuples' total
// and S(a) = sum of w^(a . r) over the tuples r, w = e^(2 pi i / 3).
test_result residue_fourier_result(std::string name, const uint64_t* counts);
