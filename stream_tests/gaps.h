#pragma once
// Knuth's gap test on the bytes of a stream: the lengths of the runs of
// bytes outside a set of values, between successive bytes inside it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "stream_tests/interface.h"

// The test of the byte values below `below`, a power of two from 1 to 128,
// named `name`.
std::unique_ptr<stream_test> make_gap_test(std::string name, unsigned below);

// The classes a chi-square over `gaps` gaps reads, each with at least
// `fewest` expected: class i holds the gaps from first[i] to first[i + 1] - 1,
// the last class every gap from its first on. A gap of r bytes has
// probability p (1 - p)^r.
struct gap_classes {
    std::vector<uint64_t> first;
    std::vector<double> probability;
};
gap_classes classes_for(double gaps, double p, double fewest);
