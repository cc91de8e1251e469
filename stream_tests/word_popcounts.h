#pragma once
// The weights of `n` little-endian 64-bit words at once, the hot loop of the
// bit sums: two words a step where the processor has SSE2 (both targets
// do), each byte's weight by the halving of fields and the eight of a word
// summed by one psadbw.
#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "stream_tests/popcount.h"

inline void word_popcounts(const uint8_t* words, size_t n, uint8_t* ones)
{
    size_t i = 0;
#if defined(__SSE2__)
    const __m128i fives = _mm_set1_epi8(0x55), threes = _mm_set1_epi8(0x33), low_nibbles = _mm_set1_epi8(0x0f);
    const __m128i zero = _mm_setzero_si128();
    for (; i + 2 <= n; i += 2) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(words + 8 * i));
        v = _mm_sub_epi8(v, _mm_and_si128(_mm_srli_epi16(v, 1), fives));
        v = _mm_add_epi8(_mm_and_si128(v, threes), _mm_and_si128(_mm_srli_epi16(v, 2), threes));
        v = _mm_and_si128(_mm_add_epi8(v, _mm_srli_epi16(v, 4)), low_nibbles);
        const __m128i sums = _mm_sad_epu8(v, zero);  // each 64-bit lane's weight in its low 16 bits
        ones[i] = static_cast<uint8_t>(_mm_cvtsi128_si32(sums));
        ones[i + 1] = static_cast<uint8_t>(_mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
    }
#endif
    for (; i < n; ++i)
        ones[i] = static_cast<uint8_t>(popcount64(load_le64(words + 8 * i)));
}
