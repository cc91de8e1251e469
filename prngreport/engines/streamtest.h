#pragma once
// streamtest as an engine of the report: a job a stream, run in a child
// of its own, its record every p-value of every length, judged with the
// report's own statistics in its family.
#include "prngreport/engines/whole_stream.h"

extern const engine streamtest_engine;
extern const whole_stream_engine streamtest_stream_engine;

// The stream's words: its form's own width, bytes for a user's stream.
int job_word_bits(const engine_job& job);
