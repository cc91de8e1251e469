#pragma once
// Another program run as a child: bytes to its standard input through a
// pipe, its standard output back through another; its standard error is
// ours.
#include <cstdint>
#include <string>
#include <vector>

struct child_result {
    bool started = false;
    int status = 0;      // as waitpid gives it
    std::string output;  // the whole of its standard output
};

// Starts `program` (a path; no shell between) with `arguments` after its
// name, writes `input` and closes the pipe, reads its output to the end and
// waits for it. A child that stops reading early only shortens what it got.
child_result run_with_input(const std::string& program, const std::vector<std::string>& arguments,
                            const uint8_t* input, size_t input_size);

// True when the child ran and exited with status 0.
bool exited_cleanly(const child_result& result);

// "exit status 3", "killed by signal 9 (Killed)", "could not be started".
std::string describe_ending(const child_result& result);
