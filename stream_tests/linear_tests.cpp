#include "stream_tests/linear_tests.h"

#include "stream_tests/linear_complexity.h"
#include "stream_tests/matrix_rank.h"

// Each test examines one unit (a matrix, a block of words) in `share`, so
// that it reads about 1.5 GB/s or more on one core of an AMD EPYC:
// elimination costs some n^3 / 192 word operations a matrix of n^2 bits,
// Berlekamp-Massey some M^2 / 64 a block of M bits. The rate each reads when
// it examines every unit is in the comment beside it. A run's time is the
// sum of all its tests', folds and all, on processors that a loaded machine
// shares, and these tests weighed most in it: their shares are as large as
// keeps the run twice PractRand's pace. A larger share costs power only past
// the first unit examined, where a linear generator's units are already all
// low (each built-in stream fails where it did with half these shares).
void add_linear_tests(const stream_layout& layout, stream_tests& tests)
{
    struct rank_size {
        int size;
        uint64_t share;
    };
    static constexpr rank_size ranks[] = {
        {32, 8},     // 350 MB/s: one matrix of 128 bytes in 8
        {64, 10},    // 550 MB/s
        {128, 16},   // 170 MB/s
        {256, 16},   // 145 MB/s
        {512, 32},   // 115 MB/s
        {1024, 48},  // 75 MB/s: one matrix of 128 KiB per 6 MiB
        {2048, 96},  // 42 MB/s: one matrix of 512 KiB per 48 MiB
    };
    for (const rank_size& r : ranks)
        tests.push_back(make_matrix_rank_test(r.size, r.share));

    // Short blocks, every bit position, for the distribution of L: one block
    // of 1024 words in 384 (9 MB/s in full).
    tests.push_back(make_linear_complexity_test(layout, 1024, 384, false));

    // Long blocks, one bit position a block in turn, long enough to see
    // MT19937's 19937 in each bit of its 32-bit words: bit b of successive
    // bytes interleaves 4 of its bit positions (complexity up to 4 x 19937),
    // of 16-bit words 2, and of 64-bit words none (each takes every other
    // word's bit). Each block is 160 KiB (320 KiB for 64-bit words).
    struct long_block {
        int block_bits;
        uint64_t share;
    };
    const long_block long_blocks = layout.word_bits == 8    ? long_block{163840, 1280}  // 2.9 MB/s
                                   : layout.word_bits == 16 ? long_block{81920, 320}    // 11 MB/s
                                   : layout.word_bits == 32 ? long_block{40960, 96}     // 41 MB/s
                                                            : long_block{40960, 48};    // 87 MB/s
    tests.push_back(make_linear_complexity_test(layout, long_blocks.block_bits, long_blocks.share, true));
}
