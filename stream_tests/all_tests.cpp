/*
 * Builds one stream's battery by handing a single list to four functions in turn, so their call
 * order is the list's order.
 */
#include "stream_tests/all_tests.h"

#include "stream_tests/congruential_tests.h"
#include "stream_tests/frequency_tests.h"
#include "stream_tests/linear_tests.h"
#include "stream_tests/weight_walk_tests.h"

stream_tests make_stream_tests(const stream_layout& layout)
{
    stream_tests tests;
    add_frequency_tests(layout, tests);
    add_weight_walk_tests(layout, tests);
    add_linear_tests(layout, tests);
    add_congruential_tests(layout, tests);
    return tests;
}
