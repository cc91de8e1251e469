#pragma once
// The sum of the products of successive bytes' weight deviations (the
// weight less 4), the hot loop of the weight correlation of bytes: sixteen
// bytes at a time where the processor has SSE2 (both targets do), their
// weights by the halving of fields within each byte, each product formed in
// 16 bits and summed in pairs.
#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "stream_tests/popcount.h"

// Adds to `products` the product of each byte's deviation with the one
// before it, `previous` being the deviation before bytes[0] (0 for none),
// and leaves in `previous` the last byte's.
inline void add_byte_weight_products(const uint8_t* bytes, size_t n, int64_t& products, int& previous)
{
    size_t i = 0;
#if defined(__SSE2__)
    if (n >= 16) {
        const __m128i fives = _mm_set1_epi8(0x55), threes = _mm_set1_epi8(0x33), low_nibbles = _mm_set1_epi8(0x0f);
        const __m128i fours = _mm_set1_epi8(4);
        // The deviation before the first byte, in the top byte lane.
        __m128i last = _mm_slli_si128(_mm_cvtsi32_si128(static_cast<uint8_t>(previous)), 15);
        int64_t total = 0;
        while (i + 16 <= n) {
            // Each of the 32-bit lanes gains at most 4 x 16 an iteration:
            // emptied into the total well before it could overflow.
            __m128i sums = _mm_setzero_si128();
            for (size_t run = 0; run < 65536 && i + 16 <= n; ++run, i += 16) {
                __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
                v = _mm_sub_epi8(v, _mm_and_si128(_mm_srli_epi16(v, 1), fives));
                v = _mm_add_epi8(_mm_and_si128(v, threes), _mm_and_si128(_mm_srli_epi16(v, 2), threes));
                v = _mm_and_si128(_mm_add_epi8(v, _mm_srli_epi16(v, 4)), low_nibbles);
                const __m128i deviation = _mm_sub_epi8(v, fours);
                const __m128i before = _mm_or_si128(_mm_slli_si128(deviation, 1), _mm_srli_si128(last, 15));
                last = deviation;
                // Bytes widened to signed 16-bit lanes: each byte doubled,
                // then shifted down arithmetically.
                const __m128i d_low = _mm_srai_epi16(_mm_unpacklo_epi8(deviation, deviation), 8);
                const __m128i d_high = _mm_srai_epi16(_mm_unpackhi_epi8(deviation, deviation), 8);
                const __m128i b_low = _mm_srai_epi16(_mm_unpacklo_epi8(before, before), 8);
                const __m128i b_high = _mm_srai_epi16(_mm_unpackhi_epi8(before, before), 8);
                sums = _mm_add_epi32(sums, _mm_add_epi32(_mm_madd_epi16(d_low, b_low), _mm_madd_epi16(d_high, b_high)));
            }
            alignas(16) int32_t lanes[4];
            _mm_store_si128(reinterpret_cast<__m128i*>(lanes), sums);
            total += int64_t{lanes[0]} + lanes[1] + lanes[2] + lanes[3];
        }
        products += total;
        previous = byte_weight(bytes[i - 1]) - 4;
    }
#endif
    for (; i < n; ++i) {
        const int deviation = byte_weight(bytes[i]) - 4;
        products += previous * deviation;
        previous = deviation;
    }
}
