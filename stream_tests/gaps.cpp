#include "stream_tests/gaps.h"

#include <bit>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "stream_tests/distributions.h"

namespace {

constexpr double fewest_expected = 10;

// Knuth, vol. 2, 3.3.2 D (the gap test): with a byte inside the set having
// probability p, the gaps are independent, each r long with probability
// p (1 - p)^r, the first one (from the stream's start) too. The last gap,
// still open, is left out. Gaps are counted one by one up to a length that
// no ideal stream reaches; longer ones share the last count.
class gap_test : public stream_test {
public:
    gap_test(std::string name, unsigned below)
        : name_(std::move(name)), below_(below), p_(below / 256.0), counts_(static_cast<size_t>(std::ceil(60 / p_)) + 1)
    {}

    void read(const uint8_t* bytes, size_t count) override
    {
        const size_t longest = counts_.size() - 1;
        if (below_ == 1) {
            // The one value 0: memchr finds it far faster than a loop.
            const uint8_t* end = bytes + count;
            const uint8_t* at = bytes;
            while (const void* found = std::memchr(at, 0, static_cast<size_t>(end - at))) {
                const uint8_t* hit = static_cast<const uint8_t*>(found);
                const uint64_t gap = open_ + static_cast<uint64_t>(hit - at);
                counts_[gap < longest ? gap : longest] += 1;
                open_ = 0;
                at = hit + 1;
            }
            open_ += static_cast<uint64_t>(end - at);
            return;
        }
        // A byte inside the set comes too often for a branch on each byte to
        // be foretold: 64 bytes at a time make a mask of those inside it,
        // and each gap is the distance between two of its set bits.
        size_t at = 0;
        for (; at + 64 <= count; at += 64) {
            uint64_t inside = inside_mask(bytes + at);
            uint64_t from = 0;  // the first bit after the last gap closed
            while (inside != 0) {
                const unsigned bit = static_cast<unsigned>(std::countr_zero(inside));
                const uint64_t gap = open_ + (bit - from);
                counts_[gap < longest ? gap : longest] += 1;
                open_ = 0;
                from = bit + 1;
                inside &= inside - 1;
            }
            open_ += 64 - from;
        }
        for (; at < count; ++at) {
            if (bytes[at] < below_) {
                counts_[open_ < longest ? open_ : longest] += 1;
                open_ = 0;
            } else {
                ++open_;
            }
        }
    }

    void results(std::vector<test_result>& out) const override
    {
        double gaps = 0;
        for (uint64_t count : counts_)
            gaps += static_cast<double>(count);
        if (gaps < 100)
            return;
        const gap_classes classes = classes_for(gaps, p_, fewest_expected);
        if (classes.first.size() < 2)
            return;
        double statistic = 0;
        for (size_t c = 0; c < classes.first.size(); ++c) {
            const size_t from = classes.first[c];
            const size_t to = c + 1 < classes.first.size() ? classes.first[c + 1] : counts_.size();
            double seen = 0;
            for (size_t r = from; r < to && r < counts_.size(); ++r)
                seen += static_cast<double>(counts_[r]);
            const double expected = gaps * classes.probability[c];
            statistic += (seen - expected) * (seen - expected) / expected;
        }
        out.push_back(chi_square_result(name_, statistic, static_cast<double>(classes.first.size() - 1)));
    }

private:
    // Bit i set where bytes[i] is below `below_`, a power of two: where its
    // bits from log2(below_) up are all 0. The high bit of a byte of
    // ((t & 0x7f..) + 0x7f..) | t is set where the byte of t is not 0, and
    // the multiplication gathers those eight bits into the top byte.
    uint64_t inside_mask(const uint8_t* bytes) const
    {
#if defined(__SSE2__)
        // With SSE2 (both targets have it), sixteen bytes a compare.
        const __m128i high_bits = _mm_set1_epi8(static_cast<char>(~(below_ - 1)));
        const __m128i zero = _mm_setzero_si128();
        uint64_t found = 0;
        for (unsigned part = 0; part < 4; ++part) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 16 * part));
            const unsigned inside =
                static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(v, high_bits), zero)));
            found |= uint64_t{inside} << (16 * part);
        }
        return found;
#else
        const uint64_t high = uint64_t{0x0101010101010101} * static_cast<uint8_t>(~(below_ - 1));
        uint64_t mask = 0;
        for (unsigned word = 0; word < 8; ++word) {
            uint64_t x;
            std::memcpy(&x, bytes + 8 * word, 8);
            const uint64_t t = x & high;
            const uint64_t zero = ~(((t & 0x7f7f7f7f7f7f7f7f) + 0x7f7f7f7f7f7f7f7f) | t) & 0x8080808080808080;
            mask |= (((zero >> 7) * 0x0102040810204080) >> 56) << (8 * word);
        }
        return mask;
#endif
    }

    std::string name_;
    unsigned below_;
    double p_;
    std::vector<uint64_t> counts_;  // gaps of each length; the last, of that length and longer
    uint64_t open_ = 0;             // bytes since the last one inside the set
};

}  // namespace

gap_classes classes_for(double gaps, double p, double fewest)
{
    // P(gap >= r) = (1 - p)^r. A class closes once it expects `fewest`; the
    // tail from there on closes the last class once it expects less than
    // twice that.
    gap_classes classes;
    const double log_stay = std::log1p(-p);
    auto at_least = [&](uint64_t r) { return std::exp(static_cast<double>(r) * log_stay); };
    uint64_t from = 0;
    for (uint64_t r = 1;; ++r) {
        const double tail = at_least(r);
        if (gaps * tail < 2 * fewest) {
            classes.first.push_back(from);
            classes.probability.push_back(at_least(from));
            break;
        }
        if (gaps * (at_least(from) - tail) >= fewest) {
            classes.first.push_back(from);
            classes.probability.push_back(at_least(from) - tail);
            from = r;
        }
    }
    return classes;
}

std::unique_ptr<stream_test> make_gap_test(std::string name, unsigned below)
{
    return std::make_unique<gap_test>(std::move(name), below);
}
