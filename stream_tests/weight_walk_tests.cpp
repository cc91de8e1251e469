#include "stream_tests/weight_walk_tests.h"

void add_weight_walk_tests(const stream_layout&, stream_tests&)
{
}
