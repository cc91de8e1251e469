#pragma once
// The spectrum of the pairs of bytes a word apart: each byte beside the
// same byte of the next word (for bytes, 4 bytes on: a 32-bit word's or a
// packed 31-bit value's).
#include <memory>

#include "stream_tests/interface.h"

// Result "byte pair spectrum at distance D" (D the word's bytes, 4 for
// bytes) from 256 KiB on.
std::unique_ptr<stream_test> make_distant_pair_test(const stream_layout& layout);
