#include "stream_tests/linear_tests.h"

void add_linear_tests(const stream_layout&, stream_tests&)
{
}
