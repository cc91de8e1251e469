#pragma once
// Every test the battery runs on one stream (the whole stream or one of its
// folds), in the order it prints them.
#include "stream_tests/interface.h"

stream_tests make_stream_tests(const stream_layout& layout);
