#pragma once
// The whole of samplestream: a generator's output on standard output.

// Gives the exit code: 0 when the stream was written to its end or its
// reader went away (or after --help), 1 when a write failed or the random
// source behind the generator did, 2 for a bad command line.
int run_samplestream(int argc, const char* const* argv);
