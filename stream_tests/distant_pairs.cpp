#include "stream_tests/distant_pairs.h"

#include <array>
#include <string>
#include <vector>

#include "stream_tests/pair_fourier.h"

namespace {

constexpr size_t cells = 65536;
constexpr double fewest_pairs = 262144;
// Counts in 16 bits keep the table (128 KiB) in the processor's cache; a
// count that wraps to 0 carries 2^16 into its wide total.
constexpr uint64_t carry = uint64_t{1} << 16;

// A generator whose word follows from the last by a rule of small
// multiplier and a carry leaves its trace on the pairs of the same byte of
// successive words, as the overlapping pairs of pair_fourier.h leave it
// on bytes; the pairs (b[i], b[i + D]) over every i are uncorrelated at
// every frequency with s and t nonzero for the same reason, and that
// spectrum's largest ordinate has the same law.
class distant_pair_test : public stream_test {
public:
    explicit distant_pair_test(int word_bits)
        : distance_(word_bits > 8 ? static_cast<size_t>(word_bits / 8) : 4), counts_(cells), totals_(cells),
          name_("byte pair spectrum at distance " + std::to_string(distance_))
    {}

    void read(const uint8_t* bytes, size_t count) override
    {
        // The first bytes pair with the last of the blocks before, which
        // held_ keeps in order: held_[j] is the byte distance_ - j back.
        size_t i = 0;
        for (; i < count && i < distance_; ++i)
            if (read_ + i >= distance_)
                add(held_[i] | size_t{bytes[i]} << 8);
        for (; i < count; ++i)
            add(bytes[i - distance_] | size_t{bytes[i]} << 8);
        std::array<uint8_t, 8> last{};
        for (size_t k = 0; k < distance_; ++k)
            last[k] = count + k >= distance_ ? bytes[count + k - distance_] : held_[count + k];
        held_ = last;
        read_ += count;
    }

    void results(std::vector<test_result>& out) const override
    {
        if (read_ < distance_)
            return;
        const double pairs = static_cast<double>(read_ - distance_);
        if (pairs < fewest_pairs)
            return;
        std::vector<uint64_t> counts(totals_);
        for (size_t c = 0; c < cells; ++c)
            counts[c] += counts_[c];
        out.push_back(pair_fourier_result(name_, counts.data(), pairs));
    }

private:
    void add(size_t cell)
    {
        if (++counts_[cell] == 0)
            totals_[cell] += carry;
    }

    size_t distance_;
    std::vector<uint16_t> counts_;
    std::vector<uint64_t> totals_;
    std::array<uint8_t, 8> held_{};  // the last distance_ bytes read, oldest first
    uint64_t read_ = 0;
    std::string name_;
};

}  // namespace

std::unique_ptr<stream_test> make_distant_pair_test(const stream_layout& layout)
{
    return std::make_unique<distant_pair_test>(layout.word_bits);
}
