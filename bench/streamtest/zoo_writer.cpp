// The generators of streamtest's power benchmark, none of them in the suite,
// each written from its published definition, on standard output without
// end: its words least significant byte first. Each is seeded from
// xoshiro256** (itself seeded by SplitMix64) with the seed given, so that
// other seeds give other streams of the same generator.
//
//   streamtest_zoo_writer --list     one line a generator: name, word bits, good or weak
//   streamtest_zoo_writer NAME [SEED]
#include <sys/random.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "bench/stream_tests/xoshiro256.h"
#include "bench/streamtest/write_whole.h"

namespace {

using u32 = uint32_t;
using u64 = uint64_t;

u32 rotl32(u32 x, int k)
{
    return (x << k) | (x >> (32 - k));
}
u64 rotl64(u64 x, int k)
{
    return (x << k) | (x >> (64 - k));
}

// A generator: fills a buffer with its next words of `bits` bits, least
// significant byte first, `count` bytes at a time (a multiple of 64).
using filler = std::function<bool(uint8_t*, size_t)>;

template <typename word, typename next> filler words_of(next step)
{
    return [step](uint8_t* out, size_t count) mutable {
        for (size_t i = 0; i < count; i += sizeof(word)) {
            const word w = step();
            for (size_t b = 0; b < sizeof(word); ++b)
                out[i + b] = uint8_t(uint64_t(w) >> (8 * b));
        }
        return true;
    };
}

// A power-of-two LCG x = a x + c mod 2^bits, its `out_bits` high bits a word.
template <typename word> filler lcg_high(u64 a, u64 c, int bits, int out_bits, u64 seed)
{
    const u64 mask = bits == 64 ? ~u64{0} : (u64{1} << bits) - 1;
    u64 x = seed & mask;
    return words_of<word>([=]() mutable {
        x = (a * x + c) & mask;
        return word(x >> (bits - out_bits));
    });
}

// The multiplicative LCG x = a x mod 2^128 of L'Ecuyer's tables, an odd
// state, its high bits a word.
template <typename word> filler lcg128_high(xoshiro256_star_star& seeds)
{
    using u128 = unsigned __int128;
    const u128 a = (u128(0x2360ED051FC65DA4u) << 64) | 0x4385DF649FCCF645u;
    u128 x = (u128(seeds.next()) << 64) | seeds.next() | 1;
    return words_of<word>([=]() mutable {
        x *= a;
        return word(x >> (128 - 8 * sizeof(word)));
    });
}

// ChaCha20's block function (Bernstein 2008; RFC 8439, 2.3), its key from
// the seed, the nonce zero, the counter 64 bits over words 12 and 13.
filler chacha20(xoshiro256_star_star& seeds)
{
    u32 key[8];
    for (u32& k : key)
        k = u32(seeds.next());
    return [key, counter = u64{0}](uint8_t* out, size_t count) mutable {
        for (size_t at = 0; at < count; at += 64) {
            u32 in[16] = {0x61707865, 0x3320646e, 0x79622d32, 0x6b206574};
            std::memcpy(in + 4, key, sizeof key);
            in[12] = u32(counter);
            in[13] = u32(counter >> 32);
            ++counter;
            u32 x[16];
            std::memcpy(x, in, sizeof x);
            auto quarter = [&](int a, int b, int c, int d) {
                x[a] += x[b];
                x[d] = rotl32(x[d] ^ x[a], 16);
                x[c] += x[d];
                x[b] = rotl32(x[b] ^ x[c], 12);
                x[a] += x[b];
                x[d] = rotl32(x[d] ^ x[a], 8);
                x[c] += x[d];
                x[b] = rotl32(x[b] ^ x[c], 7);
            };
            for (int round = 0; round < 10; ++round) {
                quarter(0, 4, 8, 12);
                quarter(1, 5, 9, 13);
                quarter(2, 6, 10, 14);
                quarter(3, 7, 11, 15);
                quarter(0, 5, 10, 15);
                quarter(1, 6, 11, 12);
                quarter(2, 7, 8, 13);
                quarter(3, 4, 9, 14);
            }
            for (int i = 0; i < 16; ++i)
                for (int b = 0; b < 4; ++b)
                    out[at + 4 * i + b] = uint8_t((x[i] + in[i]) >> (8 * b));
        }
        return true;
    };
}

struct generator {
    const char* name;
    int word_bits;
    bool good;  // expected to pass 1 GiB
    const char* source;
    std::function<filler(xoshiro256_star_star&)> make;
};

const std::vector<generator>& zoo()
{
    static const std::vector<generator> all = {
        // Power-of-two LCGs, read by their high bits.
        {"lcg64_mmix_hi32", 32, false, "Knuth, MMIX: a = 6364136223846793005, c = 1442695040888963407",
         [](xoshiro256_star_star& s) {
             return lcg_high<u32>(6364136223846793005u, 1442695040888963407u, 64, 32, s.next());
         }},
        {"lcg64_mmix_hi16", 16, false, "the same, its high 16 bits",
         [](xoshiro256_star_star& s) {
             return lcg_high<uint16_t>(6364136223846793005u, 1442695040888963407u, 64, 16, s.next());
         }},
        {"lcg64_lecuyer_hi32", 32, false, "L'Ecuyer 1999 tables: a = 2862933555777941757, c = 1",
         [](xoshiro256_star_star& s) { return lcg_high<u32>(2862933555777941757u, 1, 64, 32, s.next()); }},
        {"lcg64_lecuyer_hi16", 16, false, "the same, its high 16 bits",
         [](xoshiro256_star_star& s) { return lcg_high<uint16_t>(2862933555777941757u, 1, 64, 16, s.next()); }},
        {"lcg48_drand48_hi32", 32, false, "drand48: a = 0x5DEECE66D, c = 11, mod 2^48 (mrand48's bits)",
         [](xoshiro256_star_star& s) { return lcg_high<u32>(0x5DEECE66Du, 11, 48, 32, s.next()); }},
        {"lcg48_drand48_hi16", 16, false, "the same, its high 16 bits",
         [](xoshiro256_star_star& s) { return lcg_high<uint16_t>(0x5DEECE66Du, 11, 48, 16, s.next()); }},
        {"lcg32_ansi_hi16", 16, false, "the C standard's example: a = 1103515245, c = 12345, mod 2^32",
         [](xoshiro256_star_star& s) { return lcg_high<uint16_t>(1103515245u, 12345, 32, 16, s.next()); }},
        {"lcg32_recipes", 32, false, "Numerical Recipes: a = 1664525, c = 1013904223, mod 2^32, whole",
         [](xoshiro256_star_star& s) { return lcg_high<u32>(1664525u, 1013904223u, 32, 32, s.next()); }},
        // Weak by proof. Every odd a has a^(2^k) = 1 mod 2^(k+2) (Knuth
        // 3.2.1.2), so at a lag of L = 2^17 steps x[n + L] = (1 + b) x[n]
        // with 2^19 dividing b, and the 4th difference at that lag,
        // sum C(4,j) (-1)^(4-j) (1 + b)^j x[n] = b^4 x[n], is a multiple of
        // 2^76: the state's bits below 76 repeat at that lag as a polynomial
        // of degree 3. Its words' low byte, the state's bits 64 to 71, is
        // the word less the fraction cut off, so its 4th difference lies
        // within 8 of 0, which [Low8/64] reads at 8 MiB.
        {"lcg128_mul_hi64", 64, false,
         "L'Ecuyer 1999 tables: multiplicative mod 2^128, a = 0x2360ED051FC65DA44385DF649FCCF645, high 64 bits",
         [](xoshiro256_star_star& s) { return lcg128_high<u64>(s); }},
        // Good where the same structure cannot reach its bits: PCG64 DXSM,
        // an LCG mod 2^128 whose output is its high half put through an
        // xorshift, a multiply, an xorshift and a multiply by its low half.
        // At a lag of 2^k steps the state's 4th difference vanishes below
        // bit 4k + 8 alone, in both halves; every bit of the output is a
        // product with all the high half's bits, far above that, so that no
        // difference at a lag of 1 GiB (k = 27, bits below 116) passes
        // through it, nor its truncation to high bits. Of the lower
        // structures, the high 32 bits of the plain LCG: their 4th
        // differences reach the low byte (bits 96 to 103) at a lag of 2^24
        // steps, a block of 320 MiB, so that a test at that lag would fail
        // them within 1 GiB; streamtest reads 128 KiB alone.
        {"pcg64_dxsm", 64, true,
         "O'Neill's PCG64 DXSM (NumPy 1.21): x = 0xDA942042E4DD58B5 x + c mod 2^128, the output from x before",
         [](xoshiro256_star_star& s) {
             using u128 = unsigned __int128;
             constexpr u64 multiplier = 0xDA942042E4DD58B5u;
             u128 x = (u128(s.next()) << 64) | s.next();
             const u128 c = (u128(s.next()) << 64) | s.next() | 1;
             return words_of<u64>([=]() mutable {
                 u64 hi = u64(x >> 64);
                 const u64 lo = u64(x) | 1;
                 hi ^= hi >> 32;
                 hi *= multiplier;
                 hi ^= hi >> 48;
                 hi *= lo;
                 x = x * multiplier + c;
                 return hi;
             });
         }},
        // IBM's RANDU, x = 65539 x mod 2^31, whose triples lie on 15 planes
        // (Knuth 3.3.4), read by its high 16 bits.
        {"randu_hi16", 16, false, "IBM System/360 RANDU: a = 65539, c = 0, mod 2^31, odd seed, its high 16 bits",
         [](xoshiro256_star_star& s) { return lcg_high<uint16_t>(65539, 0, 31, 16, s.next() | 1); }},
        // Multiply-with-carry.
        {"mwc1616", 32, false, "Marsaglia 1999: two 16-bit MWCs, 36969 and 18000, (z << 16) + w",
         [](xoshiro256_star_star& s) {
             u32 z = u32(s.next()) | 1, w = u32(s.next()) | 1;
             return words_of<u32>([=]() mutable {
                 z = 36969 * (z & 65535) + (z >> 16);
                 w = 18000 * (w & 65535) + (w >> 16);
                 return (z << 16) + w;
             });
         }},
        {"mwc16_36969", 16, false, "Marsaglia 1999: one 16-bit MWC, a = 36969, its low 16 bits",
         [](xoshiro256_star_star& s) {
             u32 z = u32(s.next()) | 1;
             return words_of<uint16_t>([=]() mutable {
                 z = 36969 * (z & 65535) + (z >> 16);
                 return uint16_t(z);
             });
         }},
        {"mwc32_698769069", 32, false, "Marsaglia: a 32-bit MWC, a = 698769069, its low 32 bits",
         [](xoshiro256_star_star& s) {
             u64 x = (s.next() >> 2) | 1;
             return words_of<u32>([=]() mutable {
                 x = 698769069u * (x & 0xffffffffu) + (x >> 32);
                 return u32(x);
             });
         }},
        {"cmwc_lag4", 32, false, "Marsaglia 2003: complementary MWC, lag 4, a = 987654978, b = 2^32 - 1",
         [](xoshiro256_star_star& s) {
             u32 q[4];
             for (u32& each : q)
                 each = u32(s.next());
             u32 c = 123, i = 3;
             return words_of<u32>([=]() mutable {
                 i = (i + 1) & 3;
                 const u64 t = u64{987654978} * q[i] + c;
                 c = u32(t >> 32);
                 u32 x = u32(t) + c;
                 if (x < c) {
                     ++x;
                     ++c;
                 }
                 return q[i] = 0xfffffffeu - x;
             });
         }},
        // Lagged Fibonacci and subtract-with-borrow.
        {"lfib_add_55_24", 32, false, "Mitchell and Moore (Knuth 3.2.2): x = x[-24] + x[-55] mod 2^32",
         [](xoshiro256_star_star& s) {
             std::vector<u32> ring(55);
             for (u32& each : ring)
                 each = u32(s.next());
             size_t at = 0;
             return words_of<u32>([=]() mutable {
                 const u32 x = ring[at] + ring[(at + 31) % 55];  // x[n-55] + x[n-24]
                 ring[at] = x;
                 at = (at + 1) % 55;
                 return x;
             });
         }},
        {"lfib_add_17_5", 32, false, "additive lagged Fibonacci, lags 17 and 5, mod 2^32",
         [](xoshiro256_star_star& s) {
             std::vector<u32> ring(17);
             for (u32& each : ring)
                 each = u32(s.next());
             size_t at = 0;
             return words_of<u32>([=]() mutable {
                 const u32 x = ring[at] + ring[(at + 12) % 17];
                 ring[at] = x;
                 at = (at + 1) % 17;
                 return x;
             });
         }},
        {"swb_24_10", 8, false,
         "Marsaglia and Zaman 1991 (RANLUX's core, no skipping): base 2^24, lags 24 and 10, 3 bytes a value",
         [](xoshiro256_star_star& s) {
             std::vector<int32_t> ring(24);
             for (int32_t& each : ring)
                 each = int32_t(s.next() & 0xffffff);
             size_t at = 0;  // ring[at] is x[n-24]
             int32_t carry = 0;
             std::vector<uint8_t> pending;
             return filler([=](uint8_t* out, size_t count) mutable {
                 for (size_t i = 0; i < count; ++i) {
                     if (pending.empty()) {
                         int32_t x = ring[(at + 14) % 24] - ring[at] - carry;  // x[n-10] - x[n-24] - c
                         carry = x < 0;
                         if (x < 0)
                             x += 1 << 24;
                         ring[at] = x;
                         at = (at + 1) % 24;
                         pending = {uint8_t(x >> 16), uint8_t(x >> 8), uint8_t(x)};
                     }
                     out[i] = pending.back();
                     pending.pop_back();
                 }
                 return true;
             });
         }},
        // F2-linear.
        {"xorshift32", 32, false, "Marsaglia 2003: 13, 17, 5",
         [](xoshiro256_star_star& s) {
             u32 x = u32(s.next()) | 1;
             return words_of<u32>([=]() mutable {
                 x ^= x << 13;
                 x ^= x >> 17;
                 x ^= x << 5;
                 return x;
             });
         }},
        {"xorshift128", 32, false, "Marsaglia 2003: 11, 8, 19",
         [](xoshiro256_star_star& s) {
             u32 x = u32(s.next()) | 1, y = u32(s.next()), z = u32(s.next()), w = u32(s.next());
             return words_of<u32>([=]() mutable {
                 const u32 t = x ^ (x << 11);
                 x = y;
                 y = z;
                 z = w;
                 return w = w ^ (w >> 19) ^ t ^ (t >> 8);
             });
         }},
        {"xorwow", 32, false, "Marsaglia 2003: xorshift on five words plus a Weyl sequence of 362437",
         [](xoshiro256_star_star& s) {
             u32 v[5];
             for (u32& each : v)
                 each = u32(s.next()) | 1;
             u32 d = u32(s.next());
             return words_of<u32>([=]() mutable {
                 u32 t = v[4];
                 t ^= t >> 2;
                 v[4] = v[3];
                 v[3] = v[2];
                 v[2] = v[1];
                 v[1] = v[0];
                 t ^= t << 1;
                 t ^= v[0] ^ (v[0] << 4);
                 v[0] = t;
                 d += 362437;
                 return t + d;
             });
         }},
        {"xorshift128plus", 64, false, "Vigna 2017: 23, 17, 26, the sum of its two words",
         [](xoshiro256_star_star& s) {
             u64 a = s.next() | 1, b = s.next();
             return words_of<u64>([=]() mutable {
                 u64 x = a;
                 const u64 y = b;
                 a = y;
                 x ^= x << 23;
                 b = x ^ y ^ (x >> 17) ^ (y >> 26);
                 return b + y;
             });
         }},
        {"xoroshiro128plus", 64, false, "Blackman and Vigna 2018: 24, 16, 37, the sum of its two words",
         [](xoshiro256_star_star& s) {
             u64 a = s.next() | 1, b = s.next();
             return words_of<u64>([=]() mutable {
                 const u64 result = a + b;
                 b ^= a;
                 a = rotl64(a, 24) ^ b ^ (b << 16);
                 b = rotl64(b, 37);
                 return result;
             });
         }},
        // Good ones.
        {"pcg32", 32, true, "O'Neill 2014: PCG-XSH-RR 64/32, the state an LCG of 2^64",
         [](xoshiro256_star_star& s) {
             u64 state = s.next();
             const u64 inc = s.next() | 1;
             return words_of<u32>([=]() mutable {
                 const u64 old = state;
                 state = old * 6364136223846793005u + inc;
                 const u32 xorshifted = u32(((old >> 18) ^ old) >> 27);
                 const int rot = int(old >> 59);
                 return (xorshifted >> rot) | (xorshifted << ((32 - rot) & 31));
             });
         }},
        {"sfc64", 64, true, "Doty-Humphrey: Small Fast Chaotic, 64 bits, shifts 11, 3, rotation 24",
         [](xoshiro256_star_star& s) {
             u64 a = s.next(), b = s.next(), c = s.next(), counter = 1;
             return words_of<u64>([=]() mutable {
                 const u64 t = a + b + counter++;
                 a = b ^ (b >> 11);
                 b = c + (c << 3);
                 c = rotl64(c, 24) + t;
                 return t;
             });
         }},
        {"jsf32", 32, true, "Jenkins 2007: a small noncryptographic PRNG, rotations 27 and 17",
         [](xoshiro256_star_star& s) {
             const u32 seed = u32(s.next());
             auto step = [a = u32{0xf1ea5eed}, b = seed, c = seed, d = seed]() mutable {
                 const u32 e = a - rotl32(b, 27);
                 a = b ^ rotl32(c, 17);
                 b = c + d;
                 c = d + e;
                 d = e + a;
                 return d;
             };
             for (int i = 0; i < 20; ++i)
                 step();
             return words_of<u32>(step);
         }},
        {"chacha20", 32, true, "Bernstein 2008 (RFC 8439): the block function over a counter",
         [](xoshiro256_star_star& s) { return chacha20(s); }},
        // A combined multiple recursive generator (L'Ecuyer 1999, "Good
        // parameters and implementations for combined multiple recursive
        // random number generators"): two order-3 recurrences modulo primes
        // just under 2^32, their difference the output, in [1, m1].
        {"mrg32k3a", 32, true, "L'Ecuyer 1999: MRG32k3a, m1 = 4294967087, m2 = 4294944443",
         [](xoshiro256_star_star& s) {
             constexpr int64_t m1 = 4294967087, m2 = 4294944443;
             int64_t x[3], y[3];
             for (int i = 0; i < 3; ++i) {
                 x[i] = int64_t(s.next() % u64(m1 - 1)) + 1;
                 y[i] = int64_t(s.next() % u64(m2 - 1)) + 1;
             }
             return words_of<u32>([=]() mutable {
                 int64_t p1 = (1403580 * x[1] - 810728 * x[0]) % m1;
                 if (p1 < 0)
                     p1 += m1;
                 x[0] = x[1];
                 x[1] = x[2];
                 x[2] = p1;
                 int64_t p2 = (527612 * y[2] - 1370589 * y[0]) % m2;
                 if (p2 < 0)
                     p2 += m2;
                 y[0] = y[1];
                 y[1] = y[2];
                 y[2] = p2;
                 return u32(p1 > p2 ? p1 - p2 : p1 - p2 + m1);
             });
         }},
        {"kiss99", 32, true, "Marsaglia 1999: KISS, the MWC pair, SHR3 and CONG combined",
         [](xoshiro256_star_star& s) {
             u32 z = u32(s.next()) | 1, w = u32(s.next()) | 1, jsr = u32(s.next()) | 1, jcong = u32(s.next());
             return words_of<u32>([=]() mutable {
                 z = 36969 * (z & 65535) + (z >> 16);
                 w = 18000 * (w & 65535) + (w >> 16);
                 const u32 mwc = (z << 16) + w;
                 jsr ^= jsr << 17;
                 jsr ^= jsr >> 13;
                 jsr ^= jsr << 5;
                 jcong = 69069 * jcong + 1234567;
                 return (mwc ^ jcong) + jsr;
             });
         }},
        {"xoshiro256starstar", 64, true, "Blackman and Vigna 2018",
         [](xoshiro256_star_star& s) {
             xoshiro256_star_star g(s.next());
             return words_of<u64>([g]() mutable { return g.next(); });
         }},
        {"system", 8, true, "the system's random source (getrandom)",
         [](xoshiro256_star_star&) {
             return filler([](uint8_t* out, size_t count) {
                 for (size_t done = 0; done < count;) {
                     const ssize_t got = getrandom(out + done, count - done, 0);
                     if (got <= 0)
                         return false;
                     done += size_t(got);
                 }
                 return true;
             });
         }},
    };
    return all;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--list") == 0) {
        for (const generator& each : zoo())
            std::printf("%s %d %s %s\n", each.name, each.word_bits, each.good ? "good" : "weak", each.source);
        return 0;
    }
    if (argc < 2 || argc > 3 || std::strcmp(argv[1], "--help") == 0) {
        std::fprintf(stderr, "usage: streamtest_zoo_writer --list | NAME [SEED]\n");
        return 2;
    }
    const uint64_t seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1;
    for (const generator& each : zoo()) {
        if (std::strcmp(each.name, argv[1]) != 0)
            continue;
        xoshiro256_star_star seeds(seed);
        filler fill = each.make(seeds);
        static uint8_t block[1 << 16];
        for (;;) {
            if (!fill(block, sizeof block)) {
                std::fprintf(stderr, "streamtest_zoo_writer: %s failed\n", each.name);
                return 1;
            }
            if (!write_whole(block, sizeof block))
                return 0;
        }
    }
    std::fprintf(stderr, "streamtest_zoo_writer: no generator %s (--list names them)\n", argv[1]);
    return 2;
}
