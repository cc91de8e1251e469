#include "stream_tests/gf2.h"

#include <algorithm>
#include <bit>
#include <utility>

namespace {

// Gaussian elimination that takes each row in turn as the pivot of its
// lowest set bit and clears that bit from the rows below. A row that is zero
// by its turn depends on the ones above it; every other row keeps a pivot
// column that all later rows lack, so the nonzero rows are independent and
// their count is the rank. Needs no search for a pivot and no swap, and the
// clearing has no branch, so that it runs several rows at a time.
template <class word_type> int rank_of_single_words(word_type* rows, int row_count)
{
    int rank = 0;
    for (int i = 0; i < row_count; ++i) {
        const word_type pivot = rows[i];
        if (pivot == 0)
            continue;
        const int column = std::countr_zero(pivot);
        ++rank;
        for (int r = i + 1; r < row_count; ++r)
            rows[r] ^= pivot & (word_type(0) - ((rows[r] >> column) & 1));
    }
    return rank;
}

}  // namespace

int gf2_rank_32(uint32_t* rows, int row_count)
{
    return rank_of_single_words(rows, row_count);
}

namespace {

// row ^= pivot over `words` words.
inline void add_row(uint64_t* __restrict row, const uint64_t* __restrict pivot, int words)
{
    for (int w = 0; w < words; ++w)
        row[w] ^= pivot[w];
}

}  // namespace

int gf2_rank(uint64_t* rows, int row_count, int words_per_row)
{
    if (words_per_row == 1)
        return rank_of_single_words(rows, row_count);
    // Only the rows below that hold the pivot's bit change, about half of
    // them: they are gathered first, without a branch, so that the others
    // cost one word's read in place of a whole row's masked rewrite. The
    // word the pivots' bits lie in is copied out of the rows into one
    // column, read in a line where the rows would be read one cache line
    // each; it is copied again only when the pivot moves to another word.
    std::vector<int> holding(static_cast<size_t>(row_count));
    std::vector<uint64_t> column(static_cast<size_t>(row_count));
    int column_word = -1;
    int rank = 0;
    for (int i = 0; i < row_count; ++i) {
        const uint64_t* const pivot = rows + size_t(i) * words_per_row;
        int word = 0;
        while (word < words_per_row && pivot[word] == 0)
            ++word;
        if (word == words_per_row)
            continue;
        const int shift = std::countr_zero(pivot[word]);
        ++rank;
        if (word != column_word) {
            for (int r = i + 1; r < row_count; ++r)
                column[r] = rows[size_t(r) * words_per_row + word];
            column_word = word;
        }
        size_t held = 0;
        for (int r = i + 1; r < row_count; ++r) {
            holding[held] = r;
            held += (column[r] >> shift) & 1;
        }
        // The pivot's words left of `word` are zero: they change nothing.
        for (size_t h = 0; h < held; ++h) {
            const int r = holding[h];
            add_row(rows + size_t(r) * words_per_row + word, pivot + word, words_per_row - word);
            column[r] ^= pivot[word];
        }
    }
    return rank;
}

namespace {

// The 64 bits of `words` that start at bit `first`; the array reaches one
// word past them.
inline uint64_t bits_at(const uint64_t* words, size_t first)
{
    const size_t word = first / 64;
    const unsigned shift = first % 64;
    if (shift == 0)
        return words[word];
    return (words[word] >> shift) | (words[word + 1] << (64 - shift));
}

uint64_t reverse_bits(uint64_t x)
{
    x = ((x >> 1) & 0x5555555555555555u) | ((x & 0x5555555555555555u) << 1);
    x = ((x >> 2) & 0x3333333333333333u) | ((x & 0x3333333333333333u) << 2);
    x = ((x >> 4) & 0x0F0F0F0F0F0F0F0Fu) | ((x & 0x0F0F0F0F0F0F0F0Fu) << 4);
    x = ((x >> 8) & 0x00FF00FF00FF00FFu) | ((x & 0x00FF00FF00FF00FFu) << 8);
    x = ((x >> 16) & 0x0000FFFF0000FFFFu) | ((x & 0x0000FFFF0000FFFFu) << 16);
    return (x >> 32) | (x << 32);
}

// c ^= b shifted up by `shift` bits, for the `words` words of b; b[-1] is 0.
inline void add_shifted(uint64_t* __restrict c, const uint64_t* __restrict b, size_t words, size_t shift)
{
    uint64_t* const to = c + shift / 64;
    const unsigned bit_shift = shift % 64;
    if (bit_shift == 0) {
        for (size_t w = 0; w < words; ++w)
            to[w] ^= b[w];
        return;
    }
    for (size_t w = 0; w <= words; ++w)
        to[w] ^= (b[w] << bit_shift) | (b[w - 1] >> (64 - bit_shift));
}

}  // namespace

// Massey's algorithm over GF(2): C(x) is the connection polynomial of the
// shortest register that generates the bits so far, of length L; B(x) is
// the one before L last changed, m steps ago. At bit n the discrepancy d is
// s[n] + sum c[i] s[n - i]; where it is 1, C(x) += x^m B(x), and L becomes
// n + 1 - L if 2L <= n.
//
// With the bits stored in reverse order, s[n - i] for i = 0, 1, ... are
// consecutive bits, so the discrepancy is the parity of a word-wise AND of
// C with a run of the reversed bits.
int linear_complexity_finder::operator()(const uint64_t* bits, size_t length)
{
    if (length == 0)
        return 0;
    const size_t words = (length + 63) / 64;
    // Reversed, bit j holds s[length - 1 - j]; zero words after it cover
    // every window, which reaches at most length / 2 + 128 bits past it.
    reversed_.assign(2 * words + 4, 0);
    const unsigned spare_bits = unsigned(64 * words - length);
    for (size_t w = 0; w < words; ++w)
        reversed_[words - 1 - w] = reverse_bits(bits[w]);
    if (spare_bits) {
        // Shift the whole reversed run down over the unused top bits.
        for (size_t w = 0; w < words; ++w)
            reversed_[w] = bits_at(reversed_.data(), w * 64 + spare_bits);
        if (length % 64)
            reversed_[words - 1] &= (uint64_t{1} << (length % 64)) - 1;
    }
    // Each polynomial has a zero word before it (b[-1]) and room for
    // degree `length` plus a shift's spill.
    const size_t room = words + 4;
    c_.assign(room + 1, 0);
    b_.assign(room + 1, 0);
    t_.assign(room + 1, 0);
    uint64_t* c = c_.data() + 1;
    uint64_t* b = b_.data() + 1;
    uint64_t* t = t_.data() + 1;
    c[0] = 1;
    b[0] = 1;
    size_t l = 0;         // current length L
    size_t b_length = 0;  // L when B was C
    size_t m = 1;
    const uint64_t* const r = reversed_.data();
    for (size_t n = 0; n < length; ++n) {
        const size_t first = length - 1 - n;  // s[n] in the reversed bits
        const size_t c_words = l / 64 + 1;
        uint64_t sum = 0;
        const size_t word = first / 64;
        const unsigned shift = first % 64;
        if (shift == 0) {
            for (size_t w = 0; w < c_words; ++w)
                sum ^= c[w] & r[word + w];
        } else {
            for (size_t w = 0; w < c_words; ++w)
                sum ^= c[w] & ((r[word + w] >> shift) | (r[word + w + 1] << (64 - shift)));
        }
        if (!(std::popcount(sum) & 1)) {
            ++m;
            continue;
        }
        const size_t b_words = b_length / 64 + 1;
        if (2 * l <= n) {
            std::copy(c, c + c_words, t);
            add_shifted(c, b, b_words, m);
            std::swap(b, t);
            b_length = l;
            l = n + 1 - l;
            m = 1;
        } else {
            add_shifted(c, b, b_words, m);
            ++m;
        }
    }
    return int(l);
}
