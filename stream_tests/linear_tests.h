#pragma once
// The battery's tests of binary matrix rank, from 32 by 32 to 1024 by 1024 and beyond; linear
// complexity of each bit position of the words.
#include "stream_tests/interface.h"

void add_linear_tests(const stream_layout& layout, stream_tests& tests);
