#include "streamtest/folds.h"

#include <gtest/gtest.h>

#include "stream_tests/tests/ideal_stream.h"

namespace {

// The fold bit by bit: the low `keep` bits of each unit's first byte, one
// after another from bit 0 of the first folded byte.
std::vector<uint8_t> fold_by_bits(const fold& kind, const std::vector<uint8_t>& bytes)
{
    std::vector<uint8_t> out;
    unsigned bits = 0, count = 0;
    for (size_t at = 0; at + kind.unit_bytes <= bytes.size(); at += kind.unit_bytes) {
        for (unsigned b = 0; b < kind.keep_bits; ++b) {
            bits |= ((bytes[at] >> b) & 1u) << count;
            if (++count == 8) {
                out.push_back(static_cast<uint8_t>(bits));
                bits = count = 0;
            }
        }
    }
    return out;
}

}  // namespace

TEST(folds, each_word_width_has_its_low_bit_fold)
{
    for (int bits : {8, 16, 32, 64}) {
        const std::vector<fold> folds = folds_for(bits);
        ASSERT_FALSE(folds.empty());
        EXPECT_EQ(folds[0].name, "[Low1/" + std::to_string(bits) + "]");
        EXPECT_EQ(folds[0].unit_bytes * 8, static_cast<unsigned>(bits));
        EXPECT_EQ(folds[0].keep_bits, 1u);
    }
}

// Blocks of the stream, a multiple of 64 bytes but for the last, fold into
// the bytes the whole stream folds into, handed on 64 at a time.
TEST(folds, blocks_fold_as_the_whole_stream)
{
    const std::vector<uint8_t> bytes = ideal_stream{3}.bytes(64 * 1000 + 37);
    for (int bits : {8, 16, 32, 64}) {
        for (const fold& kind : folds_for(bits)) {
            folder folding(kind);
            std::vector<uint8_t> all, out;
            for (size_t at = 0; at < bytes.size();) {
                const size_t block = std::min<size_t>(at % 3 == 0 ? 64 * 7 : 64 * 50, bytes.size() - at);
                const bool end = at + block == bytes.size();
                folding.fold_block(bytes.data() + at, block, end, out);
                if (!end) {
                    EXPECT_EQ(out.size() % 64, 0u) << kind.name;
                }
                all.insert(all.end(), out.begin(), out.end());
                at += block;
            }
            EXPECT_EQ(all, fold_by_bits(kind, bytes)) << kind.name;
        }
    }
}
