#pragma once
// The stream as whole little-endian words of `Bytes` bytes, whatever its
// blocks' lengths: a word cut at a block's end is completed from the next.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "stream_tests/popcount.h"

template <int Bytes> class word_reader {
public:
    // Calls add(words, n) on runs of whole words.
    template <class Add> void read(const uint8_t* bytes, size_t count, Add add)
    {
        if constexpr (Bytes > 1) {
            while (count > 0 && held_ > 0) {
                partial_[held_++] = *bytes++;
                --count;
                if (held_ == Bytes) {
                    held_ = 0;
                    add(partial_, size_t{1});
                }
            }
        }
        if (count >= Bytes) {
            const size_t n = count / Bytes;
            add(bytes, n);
            bytes += n * Bytes;
            count -= n * Bytes;
        }
        if constexpr (Bytes > 1)
            for (; count > 0; --count)
                partial_[held_++] = *bytes++;
    }

    // The weight of the word at `word`.
    static int weight_of(const uint8_t* word)
    {
        if constexpr (Bytes == 1)
            return byte_weight(word[0]);
        else if constexpr (Bytes == 2)
            return byte_weight(word[0]) + byte_weight(word[1]);  // two look-ups beat the halving of a word
        else
            return popcount64(load_le<Bytes>(word));
    }

private:
    uint8_t partial_[Bytes] = {};
    int held_ = 0;
};
