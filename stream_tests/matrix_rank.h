#pragma once
// Binary matrix rank: the stream cut into square matrices over GF(2), each
// row the next `size` bits, and the ranks set against those of random
// matrices. A generator that is linear over GF(2) with fewer than `size`
// bits of state gives rows that obey its recurrence, hence low ranks.
#include <cstdint>
#include <memory>
#include <vector>

#include "stream_tests/interface.h"

// P(rank = size - deficit) for a random size by size matrix over GF(2).
double rank_probability(int size, int deficit);
// The probabilities of ranks size, size - 1, size - 2 and at most size - 3.
std::vector<double> rank_class_probabilities(int size);
// P(rank <= rank) and P(rank >= rank).
double rank_at_most(int size, int rank);
double rank_at_least(int size, int rank);

// `size` is 32 or a multiple of 64; the test examines one matrix in `share`.
// Its results: "rank NxN", a chi-square over the four classes above (pooled
// while few matrices are in), and "rank NxN lowest", the least rank seen.
std::unique_ptr<stream_test> make_matrix_rank_test(int size, uint64_t share);
