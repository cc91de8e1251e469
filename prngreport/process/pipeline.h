#pragma once
// Commands run as a pipeline of children: bytes of this process to the first
// one's standard input, each one's standard output the next one's standard
// input, the last one's standard output back to this process. Every child
// starts as start_program starts it; each is waited for by its pid.
#include <string>
#include <string_view>
#include <vector>

struct pipeline_command {
    std::vector<std::string> arguments;  // arguments[0]: a path, or a name looked up on PATH
    bool keep_errors = true;             // false: its standard error is this process's
};

struct child_outcome {
    bool started = false;
    std::string start_error;  // why it could not be started
    int status = 0;           // as waitpid gives it, once started
    std::string errors;       // the whole of its standard error, when kept
};

struct pipeline_run {
    std::vector<child_outcome> children;  // one per command, in order
    std::string output;                   // the whole of the last one's standard output
};

// Starts the commands in order, writes `input` to the first and closes its
// input, reads every kept output to its end and waits for every child that
// started. A command that cannot be started leaves the ones after it
// unstarted. A child that stops reading early ends its writer with EPIPE
// (this process only sees its write fail); a writer that ends early gives
// its reader the end of its input.
pipeline_run run_pipeline(const std::vector<pipeline_command>& commands, std::string_view input = {});

// "exit status 3", "killed by signal 9 (Killed)", "could not be started: ...".
std::string describe_ending(const child_outcome& child);

// True for a child that started and exited with status 0.
bool exited_cleanly(const child_outcome& child);
