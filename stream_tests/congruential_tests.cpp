/*
 * Appends four tests, each made from the same layout, behind whatever the caller's list already
 * holds; the order of the calls is their order there.
 */
#include "stream_tests/congruential_tests.h"

#include "stream_tests/distant_pairs.h"
#include "stream_tests/lag_differences.h"
#include "stream_tests/residue_fourier.h"
#include "stream_tests/word_pair_collisions.h"

void add_congruential_tests(const stream_layout& layout, stream_tests& tests)
{
    tests.push_back(make_lag_difference_test(layout));
    tests.push_back(make_word_pair_collision_test(layout));
    tests.push_back(make_distant_pair_test(layout));
    tests.push_back(make_residue_fourier_test(layout));
}
