#pragma once
// Points the process's standard input or output at a pipe for a test, the
// way a shell would, so that the console routines run against the real
// platform calls. restore_standard_streams puts the originals back.
#include <string>

// Standard input becomes a pipe that holds `bytes` and then ends.
void feed_standard_input(const std::string& bytes);
// Standard output becomes a pipe; take_standard_output gives what reached it.
void capture_standard_output();
std::string take_standard_output();
// Closes the reading end of the captured output, so that writes meet a broken pipe.
void break_standard_output();
void restore_standard_streams();
