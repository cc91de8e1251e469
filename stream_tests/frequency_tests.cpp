#include "stream_tests/frequency_tests.h"

#include "stream_tests/byte_pairs.h"
#include "stream_tests/gaps.h"

// The frequencies read the bytes whatever the words: a word's bytes, each
// counted, and its 16-bit halves. The gaps: of the one value 0, a long
// reach (some 256 bytes a gap), and of the values below 16, many short ones.
void add_frequency_tests(const stream_layout&, stream_tests& tests)
{
    tests.push_back(make_byte_pair_test());
    tests.push_back(make_gap_test("gaps of 0", 1));
    tests.push_back(make_gap_test("gaps below 16", 16));
}
