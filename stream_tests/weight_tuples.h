#pragma once
// Dependence between the Hamming weights of successive words. Under
// independence each w-bit word's weight is binomial(w, 1/2), independent of
// its neighbours'. PractRand's DC6 looks at the same thing.
#include <memory>

#include "stream_tests/interface.h"

// Each weight in one of five classes (exact probabilities), and Good's
// serial statistics of the overlapping tuples of successive classes: the
// classes alone, then pairs, triples and 4-tuples, each the part that the
// shorter tuples leave unexplained. Words of `word_bits` (8, 16, 32, 64).
std::unique_ptr<stream_test> make_weight_tuples_test(int word_bits);

// The same in runs of six, each weight below, at or above the mean: all
// the dependence within six successive words, the classes alone left out.
std::unique_ptr<stream_test> make_weight_runs_test(int word_bits);

// The correlation of successive weights, as a z.
std::unique_ptr<stream_test> make_weight_correlation_test(int word_bits);
