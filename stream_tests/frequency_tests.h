#pragma once
// The battery's tests of frequencies of bytes and of 16-bit words, overlapping pairs of bytes, gaps
// between repeats of a value.
#include "stream_tests/interface.h"

void add_frequency_tests(const stream_layout& layout, stream_tests& tests);
