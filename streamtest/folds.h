#pragma once
// The folded streams a run tests beside the whole one: the low bits of each
// word, packed into bytes, where most weak generators show first (a
// congruential generator's low bits have short periods).
#include <cstdint>
#include <string>
#include <vector>

struct fold {
    std::string name;     // "[Low1/8]": the low 1 bit of each 8-bit unit
    unsigned unit_bytes;  // 1, 2, 4 or 8
    unsigned keep_bits;   // 1, 4 or 8: the unit's lowest, all in its first byte
};

// The folds of a stream of `word_bits` words: the low bit of each word and
// a wider low part (of each 16-bit word for bytes, whose pairs a
// congruential generator's sample often makes).
std::vector<fold> folds_for(int word_bits);

// Folds a stream block by block and hands on the folded bytes in multiples
// of 64, holding the rest over. Every block but the stream's last is a
// multiple of 64 bytes, so that it folds into whole bytes.
class folder {
public:
    explicit folder(fold kind) : kind_(std::move(kind)) {}
    // Replaces `out` with the next folded bytes. At the stream's `end` it
    // hands on every byte it holds; bits short of a byte there are dropped.
    void fold_block(const uint8_t* bytes, size_t count, bool end, std::vector<uint8_t>& out);
    const fold& kind() const { return kind_; }

private:
    fold kind_;
    std::vector<uint8_t> held_;  // folded bytes not yet handed on, fewer than 64
};
