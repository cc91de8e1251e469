#pragma once
// One command fed by another through a pipe, with no shell between them, so
// no name or argument can change what either does: the feed's standard
// output is the command's standard input. The two standard errors and the
// command's standard output come back to the caller.
#include <string>
#include <vector>

struct piped_side {
    bool started = false;
    std::string start_error;  // why it could not be started
    int status = 0;           // as waitpid gives it, once started
    std::string errors;       // the whole of its standard error
};

struct piped_run {
    piped_side feed, command;
    std::string output;  // the whole of the command's standard output
};

// `command[0]` is looked up on PATH, `feed[0]` is a path; with no feed the
// command reads an empty standard input. Returns once both have ended and
// been waited for: a command that stops reading early ends the feed with
// EPIPE, a feed that ends early gives the command the end of its input.
piped_run run_piped(const std::vector<std::string>& feed, const std::vector<std::string>& command);

// "exit status 3", "killed by signal 9 (Killed)".
std::string describe_wait_status(int status);
