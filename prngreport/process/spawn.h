#pragma once
// Starting a child and waiting for it. Every program the report runs starts
// here: from an argument list alone, with no shell between, so that no name
// or argument can change what it does; with only its three standard
// descriptors open to it (every descriptor of this process is opened
// close-on-exec); with every signal at its default disposition and none
// blocked, whatever this process does with them; in a process group that
// this process can end as a whole; and asking the kernel to end it should
// this process end first.
#include <string>
#include <sys/types.h>
#include <vector>

struct standard_descriptors {
    int input, output, errors;
};

// Starts `arguments` (arguments[0] a path, or a name looked up on PATH when
// it holds no '/') in process group `group`, or in a new group that it leads
// for group 0. Gives its pid, or -1 with the reason in `why`.
pid_t start_program(const std::vector<std::string>& arguments, standard_descriptors descriptors, pid_t group,
                    std::string& why);

// In a child just forked from `parent` to run code of this process: its own
// process group, and its end with its parent's.
void settle_forked_child(pid_t parent);

// fork(), the child counted among this process's own until it is waited
// for (by wait_for_child or forget_child), so that it is never taken for a
// stray (strays.h).
pid_t fork_child();

// Whether `pid` is a child this process started and has not yet reaped.
bool started_here(pid_t pid);

// For a child reaped otherwise than by wait_for_child.
void forget_child(pid_t pid);

// Waits for that child of this process (and no other) to end; gives its
// wait status.
int wait_for_child(pid_t child);

// Waits until one of `children` (children of this process, none waited for
// yet) ends, reaps it and gives its index, with its wait status in `status`.
// Any other child of this process is left alone.
size_t wait_for_one_of(const std::vector<pid_t>& children, int& status);

// What became of a child: "exit status 3", "killed by signal 9 (Killed)".
std::string describe_wait_status(int status);

// True for a child that exited with status 0.
bool exited_cleanly(int status);

// The system's words for an error number.
std::string system_reason(int error);
