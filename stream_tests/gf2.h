#pragma once
// Linear algebra over GF(2) on bits packed into 64-bit words: bit i of a
// vector is bit i % 64 of its word i / 64.
#include <cstddef>
#include <cstdint>
#include <vector>

// The rank of `row_count` rows of `words_per_row` words each, laid out one
// row after another. Eliminates in place: the rows are lost.
int gf2_rank(uint64_t* rows, int row_count, int words_per_row);
// The same for rows of at most 32 bits, twice as many at a time.
int gf2_rank_32(uint32_t* rows, int row_count);

// The linear complexity of the first `length` bits of `bits`: the length of
// the shortest linear feedback shift register that generates them, found by
// Berlekamp-Massey (Massey 1969, "Shift-register synthesis and BCH
// decoding"). Reuses its buffers from one sequence to the next.
class linear_complexity_finder {
public:
    int operator()(const uint64_t* bits, size_t length);

private:
    std::vector<uint64_t> reversed_;
    std::vector<uint64_t> c_, b_, t_;
};
