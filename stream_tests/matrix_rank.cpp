#include "stream_tests/matrix_rank.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <string>

#include "stream_tests/gf2.h"
#include "stream_tests/linear_statistics.h"
#include "stream_tests/sampled_units.h"

// The number of n by n matrices over GF(2) of rank r is
// 2^(r(2n - r)) prod_{i<r} (1 - 2^(i-n))^2 / (1 - 2^(i-r)) (Kovalenko 1972;
// Marsaglia and Tsay 1985 for the 31 and 32 square cases), so with
// r = n - k, P(r) = 2^(-k^2) prod_{j=k+1..n} (1 - 2^-j)^2 / prod_{j=1..n-k} (1 - 2^-j).
double rank_probability(int size, int deficit)
{
    if (deficit < 0 || deficit > size)
        return 0;
    double log_p = -double(deficit) * deficit * std::log(2.0);
    for (int j = deficit + 1; j <= size; ++j)
        log_p += 2 * std::log1p(-std::ldexp(1.0, -j));
    for (int j = 1; j <= size - deficit; ++j)
        log_p -= std::log1p(-std::ldexp(1.0, -j));
    return std::exp(log_p);
}

std::vector<double> rank_class_probabilities(int size)
{
    return {rank_probability(size, 0), rank_probability(size, 1), rank_probability(size, 2),
            rank_at_most(size, size - 3)};
}

// Both tails summed from their own end, so that neither loses its
// precision to a difference from 1; past a deficit of 40 every term is
// below 2^-1600.
double rank_at_most(int size, int rank)
{
    double sum = 0;
    for (int deficit = std::max(0, size - rank); deficit <= std::min(size, 40); ++deficit)
        sum += rank_probability(size, deficit);
    return std::min(sum, 1.0);
}

double rank_at_least(int size, int rank)
{
    double sum = 0;
    for (int deficit = 0; deficit <= std::min(size - rank, 40); ++deficit)
        sum += rank_probability(size, deficit);
    return std::min(sum, 1.0);
}

namespace {

class matrix_rank_test : public stream_test {
public:
    matrix_rank_test(int size, uint64_t share)
        : size_(size), words_(size <= 32 ? 1 : size / 64), units_(size_t(size) * size / 8, share),
          name_("rank " + std::to_string(size) + "x" + std::to_string(size)), lowest_(size)
    {
        if (size <= 32)
            rows_32_.resize(size_t(size));
        else
            rows_.resize(size_t(size) * words_);
    }

    void read(const uint8_t* bytes, size_t count) override
    {
        units_.read(bytes, count, [this](const uint8_t* matrix) { examine(matrix); });
    }

    void results(std::vector<test_result>& out) const override
    {
        if (matrices_ == 0)
            return;
        if (auto chi = pooled_chi_square(name_, {counts_.begin(), counts_.end()}, rank_class_probabilities(size_)))
            out.push_back(*chi);
        out.push_back(
            lowest_result(name_ + " lowest", rank_at_most(size_, lowest_), rank_at_least(size_, lowest_), matrices_));
    }

private:
    void examine(const uint8_t* matrix)
    {
        int rank;
        // On a little-endian machine, as both targets are, the matrix's
        // bytes are its rows' words as they lie.
        constexpr bool little = std::endian::native == std::endian::little;
        if (size_ <= 32) {
            const int row_bytes = size_ / 8;
            if (little && row_bytes == 4)
                std::memcpy(rows_32_.data(), matrix, rows_32_.size() * 4);
            else
                for (int r = 0; r < size_; ++r)
                    rows_32_[r] = uint32_t(load_little_endian(matrix + r * row_bytes, row_bytes));
            rank = gf2_rank_32(rows_32_.data(), size_);
        } else {
            if (little)
                std::memcpy(rows_.data(), matrix, rows_.size() * 8);
            else
                for (size_t w = 0; w < rows_.size(); ++w)
                    rows_[w] = load_little_endian(matrix + 8 * w, 8);
            rank = gf2_rank(rows_.data(), size_, words_);
        }
        ++counts_[std::min(size_ - rank, 3)];
        lowest_ = std::min(lowest_, rank);
        ++matrices_;
    }

    int size_;
    int words_;
    sampled_units units_;
    std::string name_;
    std::vector<uint32_t> rows_32_;
    std::vector<uint64_t> rows_;
    std::array<double, 4> counts_{};  // by deficit 0, 1, 2, 3 or more
    int lowest_;
    double matrices_ = 0;
};

}  // namespace

std::unique_ptr<stream_test> make_matrix_rank_test(int size, uint64_t share)
{
    return std::make_unique<matrix_rank_test>(size, share);
}
