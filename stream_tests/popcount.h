#pragma once
// The number of set bits of a word, by the usual halving of fields (Knuth
// vol. 4A, 7.1.3). The builds target processors without a popcount
// instruction, where the compiler's builtin becomes a call to a slow library
// routine.
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

inline int popcount32(uint32_t x)
{
    x -= (x >> 1) & 0x55555555u;
    x = (x & 0x33333333u) + ((x >> 2) & 0x33333333u);
    x = (x + (x >> 4)) & 0x0f0f0f0fu;
    return static_cast<int>((x * 0x01010101u) >> 24);
}

inline int popcount64(uint64_t x)
{
    // A 32-bit processor does each half in its own registers.
    if constexpr (sizeof(void*) < 8)
        return popcount32(static_cast<uint32_t>(x)) + popcount32(static_cast<uint32_t>(x >> 32));
    x -= (x >> 1) & 0x5555555555555555u;
    x = (x & 0x3333333333333333u) + ((x >> 2) & 0x3333333333333333u);
    x = (x + (x >> 4)) & 0x0f0f0f0f0f0f0f0fu;
    return static_cast<int>((x * 0x0101010101010101u) >> 56);
}

// The bytes p[0 .. Bytes-1] as a little-endian word.
template <int Bytes> inline uint64_t load_le(const uint8_t* p)
{
    if constexpr (std::endian::native == std::endian::little && Bytes == 8) {
        uint64_t x;
        std::memcpy(&x, p, sizeof x);
        return x;
    } else if constexpr (std::endian::native == std::endian::little && Bytes == 4) {
        uint32_t x;
        std::memcpy(&x, p, sizeof x);
        return x;
    } else if constexpr (std::endian::native == std::endian::little && Bytes == 2) {
        uint16_t x;
        std::memcpy(&x, p, sizeof x);
        return x;
    } else {
        uint64_t x = 0;
        for (int i = Bytes - 1; i >= 0; --i)
            x = (x << 8) | p[i];
        return x;
    }
}

inline uint64_t load_le64(const uint8_t* p)
{
    return load_le<8>(p);
}

constexpr std::array<uint8_t, 256> byte_weight_table()
{
    std::array<uint8_t, 256> weights{};
    for (int b = 1; b < 256; ++b)
        weights[b] = static_cast<uint8_t>((b & 1) + weights[b >> 1]);
    return weights;
}

inline constexpr std::array<uint8_t, 256> byte_weights = byte_weight_table();

inline int byte_weight(uint8_t b)
{
    return byte_weights[b];
}
