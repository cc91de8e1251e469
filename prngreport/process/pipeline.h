#pragma once
// Commands run as a pipeline of children: bytes of this process to the first
// one's standard input, each one's standard output the next one's standard
// input, the last one's standard output back to this process. Every child
// starts as start_program starts it, all of them in one process group, and
// each is waited for by its pid. A pipeline never outlives its deadline, and
// no output it gives back grows past its cap.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct pipeline_command {
    std::vector<std::string> arguments;  // arguments[0]: a path, or a name looked up on PATH
    bool keep_errors = true;             // false: its standard error is this process's
    // Its standard output passes through this process on its way to the
    // next command, which counts it (the first command only).
    bool relayed = false;
    // Its standard output a pipe of 1 MiB to the next command, where the
    // system allows (not relayed): room for a writer that paces itself to
    // sleep through half of it instead of being woken for each page that
    // its reader takes.
    bool large_pipe = false;
};

// What a tool may print before it is stopped: far more than any tool the
// report drives prints.
constexpr size_t default_output_cap = size_t{1} << 20;

struct pipeline_limits {
    double seconds = 0;                      // from the start; 0: no deadline
    size_t output_cap = default_output_cap;  // bytes of any one output read back
    // The first output_cap bytes of the last command's output are all that
    // is wanted of an endless one: once they are in, the group is ended
    // and nothing is said of it.
    bool cap_is_enough = false;
};

struct child_outcome {
    bool started = false;
    std::string start_error;  // why it could not be started
    int status = 0;           // as waitpid gives it, once started
    std::string errors;       // its standard error, when kept
    // Its user and system time, with that of its own children it waited
    // for (a shell's commands): what it asked of the processors, however
    // crowded they were.
    double processor_seconds = 0;
};

struct pipeline_run {
    std::vector<child_outcome> children;  // one per command, in order
    std::string output;                   // the last one's standard output
    // Why this process ended the pipeline's group, "" when it ended by
    // itself: "timed out after 5 s", "ent wrote more than 1 MiB to its
    // standard output". Its children then show as killed.
    std::string stopped;
    // Bytes passed on from a relayed command and taken by its reader: what
    // their pipe still held when the reader ended is not counted.
    uint64_t relayed = 0;
    // The SHA-256 of those bytes, in hex.
    std::string relayed_digest;
    // The relayed command's output ended while its reader still took it:
    // the writer ended (or closed its output) first.
    bool relayed_output_ended = false;
    // The last command ended and the ones before it, writers with no reader
    // left that did not end by themselves, were ended by this process.
    bool writers_ended = false;
};

// Starts the commands in order, writes `input` to the first and closes its
// input, reads every kept output to its end and waits for every child that
// started. A command that cannot be started leaves the ones after it
// unstarted. A child that stops reading early ends its writer with EPIPE
// (this process only sees its write fail); a writer that ends early gives
// its reader the end of its input. A writer that goes on once the last
// command has ended (a shell loop that ignores its failed writes) is ended a
// moment later. Once the children have ended, whatever else of their group
// is left (a process that one of them started and that holds a pipe) is
// ended too.
pipeline_run run_pipeline(const std::vector<pipeline_command>& commands, std::string_view input = {},
                          pipeline_limits limits = {});

// "exit status 3", "killed by signal 9 (Killed)", "could not be started: ...".
std::string describe_ending(const child_outcome& child);

// True for a child that started and exited with status 0.
bool exited_cleanly(const child_outcome& child);
