#pragma once
// Counts of the overlapping t-tuples of a sequence of classes, and the
// serial statistics they give (Good 1953, "The serial test for sampling
// numbers and other tests for randomness"; Knuth vol. 2, 3.3.2 B).
//
// With the sequence read as a circle, the Pearson statistic Psi2_t of the n
// overlapping t-tuples splits, in a basis of functions orthonormal under the
// class probabilities, into a sum over "cores": index patterns whose first
// and last entries are not the constant function. A core of length m sits in
// a t-window t - m + 1 times, and the cores' sums are uncorrelated with
// variance n under independence. So the second difference
//     Psi2_t - 2 Psi2_{t-1} + Psi2_{t-2}   (Psi2_0 = Psi2_{-1} = 0)
// is exactly the sum over the cores of length t, a sum of squares that is
// asymptotically chi-square with (k - 1)^2 k^(t-2) degrees of freedom
// (k - 1 for t = 1), and the differences for different t are asymptotically
// independent. Summed, the first difference Psi2_t - Psi2_{t-1} is all the
// cores of lengths 1 to t, chi-square with k^t - k^(t-1) degrees: Good's
// result, which thus holds for unequal probabilities too. The class probabilities need not be
// equal; they must be known.
// Psi2_t itself is no chi-square, its overlapping counts being dependent
// (Marsaglia, "Monkeying with the goodness-of-fit test", J. Statistical
// Software 2005): only the differences are used.
#include <cstddef>
#include <cstdint>
#include <vector>

// Psi2_t for t = 1 .. length, from the circular counts of the `length`-
// tuples (index: the first class most significant, base `classes`).
std::vector<double> serial_statistics(const std::vector<uint64_t>& counts, int classes, int length,
                                      const std::vector<double>& p);

// The second differences of serial_statistics, index t - 1 for t-tuples.
std::vector<double> serial_cores(const std::vector<double>& psi2);

// Degrees of freedom of the core sum for t-tuples of `classes` classes.
double serial_core_degrees(int classes, int t);

// The probabilities with each class c merged into class map[c] (0 ..
// new_classes - 1).
std::vector<double> merge_class_p(const std::vector<double>& p, const std::vector<int>& map, int new_classes);

// The least expected count of a t-tuple cell among `n` tuples.
double least_expected(double n, const std::vector<double>& p, int t);

// The overlapping `Length`-tuples of a sequence of `Classes` classes. The
// counts are kept by the window's classes packed a few bits each, so that
// the window moves by a shift alone; the first Length - 1 classes are kept
// to close the circle when the counts are asked for.
template <int Classes, int Length> class overlapping_tuples {
    static constexpr int bits = Classes <= 2 ? 1 : Classes <= 4 ? 2 : Classes <= 8 ? 3 : 4;
    static_assert(bits * Length <= 20, "the packed counts must stay small");
    static constexpr uint64_t packed_cells = uint64_t{1} << (bits * Length);

public:
    overlapping_tuples() : counts_(packed_cells), other_counts_(packed_cells) {}

    void add(unsigned c)
    {
        if (symbols_ < Length - 1)
            first_[symbols_] = c;
        ++symbols_;
        window_ = (window_ << bits) | c;
        if (symbols_ >= Length)
            ++counts_[window_ & (packed_cells - 1)];
    }

    // add() of class_of(i) for i = 0 .. n-1, the hot loop: the window stays
    // in a register, apart from the counts it indexes.
    template <class ClassOf> void add_each(size_t n, ClassOf class_of)
    {
        size_t i = 0;
        for (; i < n && symbols_ < Length; ++i)
            add(class_of(i));
        symbols_ += n - i;
        uint32_t window = window_;
        uint64_t* counts = counts_.data();
        uint64_t* other = other_counts_.data();
        // Two tables of counts, taken in turn, so that successive counts
        // seldom wait on each other's store.
        for (; i + 2 <= n; i += 2) {
            // One lea: a shift by a multiply, the class added in the gap.
            window = window * (uint32_t{1} << bits) + class_of(i);
            ++counts[window & (packed_cells - 1)];
            window = window * (uint32_t{1} << bits) + class_of(i + 1);
            ++other[window & (packed_cells - 1)];
        }
        for (; i < n; ++i) {
            window = window * (uint32_t{1} << bits) + class_of(i);
            ++counts[window & (packed_cells - 1)];
        }
        window_ = window;
    }

    uint64_t symbols() const { return symbols_; }

    // The counts of the circle's n tuples, n = symbols(), at least Length;
    // indexed with the first class most significant, base Classes.
    std::vector<uint64_t> circular_counts() const
    {
        std::vector<uint64_t> packed = counts_;
        for (size_t cell = 0; cell < packed.size(); ++cell)
            packed[cell] += other_counts_[cell];
        uint32_t window = window_;
        for (int i = 0; i < Length - 1; ++i) {
            window = (window << bits) | first_[i];
            ++packed[window & (packed_cells - 1)];
        }
        uint64_t cells = 1;
        for (int i = 0; i < Length; ++i)
            cells *= Classes;
        std::vector<uint64_t> counts(cells);
        for (uint64_t cell = 0; cell < cells; ++cell) {
            uint64_t at = 0;
            for (uint64_t rest = cell, i = 0; i < Length; ++i, rest /= Classes)
                at |= (rest % Classes) << (bits * i);
            counts[cell] = packed[at];
        }
        return counts;
    }

private:
    std::vector<uint64_t> counts_, other_counts_;
    // The last classes, the latest lowest; a 32-bit word, for 32-bit
    // processors, holds more than a window.
    uint32_t window_ = 0;
    uint64_t symbols_ = 0;
    unsigned first_[Length] = {};
};
