#pragma once
// One statistical test of a stream of bytes. It reads the stream a block at a
// time, in order, and at any point gives its results on everything it has
// read so far; a run asks for them at every doubling of the length.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// One statistic's standing under the test's null hypothesis. `p` is the
// probability of a figure at most the one seen (near 0 or near 1 are both
// rare); `q` is 2 min(P(X <= x), P(X >= x)), at most 1, computed from the
// tail it lies in so that it keeps its precision far out (1 - p cannot).
struct test_result {
    std::string name;  // "bytes", "rank 1024x1024", "complexity bit 3"
    double p = 0.5;
    double q = 1;
};

// How the stream's bytes are laid out: little-endian words of `word_bits`
// (8, 16, 32 or 64), which decides which bits are each word's low ones.
struct stream_layout {
    int word_bits = 8;
};

class stream_test {
public:
    virtual ~stream_test() = default;
    // The next `count` bytes of the stream. Blocks are a multiple of 64
    // bytes long but for the last of a stream that ends early; a test keeps
    // what it needs of a word or a sample cut at a block's end.
    virtual void read(const uint8_t* bytes, size_t count) = 0;
    // Its results on all bytes read so far: none while it has too few for
    // its null distribution to hold.
    virtual void results(std::vector<test_result>& out) const = 0;
};

using stream_tests = std::vector<std::unique_ptr<stream_test>>;
