#pragma once
// The whole of sampledump: every row's sample file, then the closing prompt.

// Gives the exit code: 0 when every file was written, 1 otherwise.
int run_sampledump();
