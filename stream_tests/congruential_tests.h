#pragma once
// The tests aimed at the structure of congruential generators: LCGs of
// power-of-two modulus read by their high bits, multiply-with-carry, a
// word that follows from the last by a small multiplier and a carry, and the
// residues mod 3 that a prime-modulus LCG's low bytes keep in a sum.
#include "stream_tests/interface.h"

void add_congruential_tests(const stream_layout& layout, stream_tests& tests);
