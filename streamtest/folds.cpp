#include "streamtest/folds.h"

#include <cstring>

std::vector<fold> folds_for(int word_bits)
{
    switch (word_bits) {
    case 8: return {{"[Low1/8]", 1, 1}, {"[Low4/16]", 2, 4}};
    case 16: return {{"[Low1/16]", 2, 1}, {"[Low4/16]", 2, 4}};
    case 32: return {{"[Low1/32]", 4, 1}, {"[Low8/32]", 4, 8}};
    default: return {{"[Low1/64]", 8, 1}, {"[Low8/64]", 8, 8}};
    }
}

namespace {

// One folded byte from the units at `bytes`, `unit` bytes apart, each
// giving its low `keep` bits, the first unit in the byte's low bits.
template <unsigned unit, unsigned keep> size_t fold_units(const uint8_t* bytes, size_t count, uint8_t* out)
{
    constexpr size_t per_byte = unit * (8 / keep);
    constexpr unsigned mask = (1u << keep) - 1;
    size_t made = 0;
    for (size_t at = 0; at + per_byte <= count; at += per_byte) {
        unsigned byte = 0;
        for (unsigned i = 0; i < 8 / keep; ++i)
            byte |= (bytes[at + i * unit] & mask) << (i * keep);
        out[made++] = static_cast<uint8_t>(byte);
    }
    return made;
}

// The low bit of each of 8 bytes at once: multiplying the masked word by
// 2^56 + 2^49 + ... + 2^7 moves bit 0 of byte i to bit 56 + i, each product
// to a bit of its own, so that no carry disturbs the top byte.
template <> size_t fold_units<1, 1>(const uint8_t* bytes, size_t count, uint8_t* out)
{
    size_t made = 0;
    for (size_t at = 0; at + 8 <= count; at += 8) {
        uint64_t word;
        std::memcpy(&word, bytes + at, 8);
        // Byte i of the word is bytes[at + i] on a little-endian machine;
        // both targets are.
        out[made++] = static_cast<uint8_t>(((word & 0x0101010101010101) * 0x0102040810204080) >> 56);
    }
    return made;
}

size_t fold_any(const fold& kind, const uint8_t* bytes, size_t count, uint8_t* out)
{
    switch (kind.unit_bytes * 16 + kind.keep_bits) {
    case 1 * 16 + 1: return fold_units<1, 1>(bytes, count, out);
    case 2 * 16 + 1: return fold_units<2, 1>(bytes, count, out);
    case 2 * 16 + 4: return fold_units<2, 4>(bytes, count, out);
    case 4 * 16 + 1: return fold_units<4, 1>(bytes, count, out);
    case 4 * 16 + 8: return fold_units<4, 8>(bytes, count, out);
    case 8 * 16 + 1: return fold_units<8, 1>(bytes, count, out);
    case 8 * 16 + 8: return fold_units<8, 8>(bytes, count, out);
    }
    return 0;
}

}  // namespace

void folder::fold_block(const uint8_t* bytes, size_t count, bool end, std::vector<uint8_t>& out)
{
    const size_t held = held_.size();
    out.resize(held + count / kind_.unit_bytes * kind_.keep_bits / 8 + 1);
    if (held > 0)
        std::memcpy(out.data(), held_.data(), held);
    const size_t made = held + fold_any(kind_, bytes, count, out.data() + held);
    const size_t handed = end ? made : made / 64 * 64;
    held_.assign(out.begin() + static_cast<std::ptrdiff_t>(handed), out.begin() + static_cast<std::ptrdiff_t>(made));
    out.resize(handed);
}
