#include "stream_tests/weight_walk_tests.h"

#include "stream_tests/block_sums.h"
#include "stream_tests/random_walk.h"
#include "stream_tests/weight_tuples.h"

namespace {

void add_weight_tests(int word_bits, stream_tests& tests)
{
    tests.push_back(make_weight_tuples_test(word_bits));
    tests.push_back(make_weight_runs_test(word_bits));
    tests.push_back(make_weight_correlation_test(word_bits));
}

}  // namespace

void add_weight_walk_tests(const stream_layout& layout, stream_tests& tests)
{
    add_weight_tests(layout.word_bits, tests);
    // Within a wider word the bytes may depend on each other where the
    // words do not.
    if (layout.word_bits > 8)
        add_weight_tests(8, tests);
    tests.push_back(make_block_sum_test());
    tests.push_back(make_random_walk_test());
}
