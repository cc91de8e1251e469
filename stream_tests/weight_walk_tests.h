#pragma once
// The battery's tests of dependence between the Hamming weights of successive words; bit sums over
// blocks at several scales.
#include "stream_tests/interface.h"

void add_weight_walk_tests(const stream_layout& layout, stream_tests& tests);
