#include "stream_tests/frequency_tests.h"

void add_frequency_tests(const stream_layout&, stream_tests&)
{
}
