#include "stream_tests/weight_tuples.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "stream_tests/binomial_half.h"
#include "stream_tests/byte_weight_products.h"
#include "stream_tests/distributions.h"
#include "stream_tests/serial_tuples.h"
#include "stream_tests/word_reader.h"

namespace {

constexpr int weight_classes = 5;
constexpr int tuple_length = 4;
constexpr int run_classes = 3;
constexpr int run_length = 6;
constexpr int run_class_of[weight_classes] = {0, 0, 1, 2, 2};

// Each statistic is reported once its least likely cell expects this many,
// so that the chi-square holds out in the far tails that a verdict over
// many results reads.
constexpr double least_cell = 50;

// The five classes of each width: the middle one the mean (and, for 64-bit
// words, one either side), the outer ones holding 8 to 15 % each.
binomial_classes weight_classes_of(int word_bits)
{
    switch (word_bits) {
    case 8: return make_binomial_classes(8, 0, 1);
    case 16: return make_binomial_classes(16, 0, 2);
    case 32: return make_binomial_classes(32, 0, 3);
    default: return make_binomial_classes(64, 1, 5);
    }
}

std::string width_name(int bytes)
{
    return " " + std::to_string(8 * bytes) + "-bit";
}

template <int Bytes, int Classes, int Length> class weight_class_test : public stream_test {
public:
    weight_class_test()
    {
        // The five classes, or the three they merge into.
        std::vector<int> merge(weight_classes);
        for (int c = 0; c < weight_classes; ++c)
            merge[c] = Classes == weight_classes ? c : run_class_of[c];
        const binomial_classes classes = weight_classes_of(8 * Bytes);
        for (int weight = 0; weight <= 8 * Bytes; ++weight)
            class_of_[weight] = static_cast<uint8_t>(merge[classes.class_of(weight)]);
        for (int b = 0; b < 256; ++b)
            class_of_byte_[b] = class_of_[byte_weight(static_cast<uint8_t>(b))];
        p_ = merge_class_p(std::vector<double>(classes.p.begin(), classes.p.end()), merge, Classes);
    }

    void read(const uint8_t* bytes, size_t count) override
    {
        words_.read(bytes, count, [this](const uint8_t* words, size_t n) {
            // A byte's class in one look-up, the hot loop of the 8-bit words.
            if constexpr (Bytes == 1)
                tuples_.add_each(n, [&](size_t i) { return class_of_byte_[words[i]]; });
            else
                tuples_.add_each(n,
                                 [&](size_t i) { return class_of_[word_reader<Bytes>::weight_of(words + i * Bytes)]; });
        });
    }

protected:
    // Psi2_t for t = 1 .. Length, or none while too few words are in.
    std::vector<double> serial_statistics_now(int least_t) const
    {
        if (least_expected(static_cast<double>(tuples_.symbols()), p_, least_t) < least_cell)
            return {};
        return serial_statistics(tuples_.circular_counts(), Classes, Length, p_);
    }

    double words() const { return static_cast<double>(tuples_.symbols()); }
    const std::vector<double>& p() const { return p_; }

private:
    word_reader<Bytes> words_;
    std::array<uint8_t, 65> class_of_{};
    std::array<uint8_t, 256> class_of_byte_{};
    std::vector<double> p_;
    overlapping_tuples<Classes, Length> tuples_;
};

template <int Bytes> class weight_tuples_test final : public weight_class_test<Bytes, weight_classes, tuple_length> {
public:
    void results(std::vector<test_result>& out) const override
    {
        const std::vector<double> psi2 = this->serial_statistics_now(1);
        if (psi2.empty())
            return;
        const std::vector<double> cores = serial_cores(psi2);
        static const char* const names[tuple_length] = {"weights", "weight pairs", "weight triples", "weight 4-tuples"};
        for (int t = 1; t <= tuple_length; ++t)
            if (least_expected(this->words(), this->p(), t) >= least_cell)
                out.push_back(chi_square_result(names[t - 1] + width_name(Bytes), cores[t - 1],
                                                serial_core_degrees(weight_classes, t)));
    }
};

template <int Bytes> class weight_runs_test final : public weight_class_test<Bytes, run_classes, run_length> {
public:
    void results(std::vector<test_result>& out) const override
    {
        const std::vector<double> psi2 = this->serial_statistics_now(run_length);
        if (psi2.empty())
            return;
        // The cores of lengths 2 to 6: the last first difference, less the
        // cores of length 1 (the classes alone, which the tuples test).
        const double dependence = psi2[run_length - 1] - psi2[run_length - 2] - psi2[0];
        const double degrees =
            std::pow(run_classes, run_length) - std::pow(run_classes, run_length - 1) - (run_classes - 1);
        out.push_back(chi_square_result("weight runs" + width_name(Bytes), std::max(0.0, dependence), degrees));
    }
};

template <int Bytes> class weight_correlation_test final : public stream_test {
public:
    void read(const uint8_t* bytes, size_t count) override
    {
        words_.read(bytes, count, [this](const uint8_t* words, size_t n) {
            count_ += n;
            if constexpr (Bytes == 1) {
                add_byte_weight_products(words, n, products_, previous_);
                return;
            }
            int64_t products = products_;
            int previous = previous_;
            for (size_t i = 0; i < n; ++i) {
                const int deviation = word_reader<Bytes>::weight_of(words + i * Bytes) - 4 * Bytes;
                // The first word's product is with a deviation of 0: no term.
                products += previous * deviation;
                previous = deviation;
            }
            products_ = products;
            previous_ = previous;
        });
    }

    void results(std::vector<test_result>& out) const override
    {
        if (count_ < 1000)
            return;
        // Each product of successive deviations from the mean has mean 0 and
        // variance sigma^4, sigma^2 = w / 4, and they are uncorrelated.
        const double sigma2 = 2.0 * Bytes;
        out.push_back(
            normal_result("weight correlation" + width_name(Bytes),
                          static_cast<double>(products_) / (sigma2 * std::sqrt(static_cast<double>(count_ - 1)))));
    }

private:
    word_reader<Bytes> words_;
    int64_t products_ = 0;
    int previous_ = 0;
    uint64_t count_ = 0;
};

template <template <int> class Test> std::unique_ptr<stream_test> make_for_width(int word_bits)
{
    switch (word_bits) {
    case 8: return std::make_unique<Test<1>>();
    case 16: return std::make_unique<Test<2>>();
    case 32: return std::make_unique<Test<4>>();
    default: return std::make_unique<Test<8>>();
    }
}

}  // namespace

std::unique_ptr<stream_test> make_weight_tuples_test(int word_bits)
{
    return make_for_width<weight_tuples_test>(word_bits);
}

std::unique_ptr<stream_test> make_weight_runs_test(int word_bits)
{
    return make_for_width<weight_runs_test>(word_bits);
}

std::unique_ptr<stream_test> make_weight_correlation_test(int word_bits)
{
    return make_for_width<weight_correlation_test>(word_bits);
}
