#pragma once
// The tests aimed at the structure of congruential generators: LCGs of
// power-of-two modulus read by their high bits, multiply-with-carry, and a
// word that follows from the last by a small multiplier and a carry.
#include "stream_tests/interface.h"

void add_congruential_tests(const stream_layout& layout, stream_tests& tests);
