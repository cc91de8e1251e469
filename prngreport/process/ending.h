#pragma once
// Children that end with this process. Every child of the report runs in a
// process group of its own that is kept here while it runs; when this
// process is asked to end (SIGTERM, SIGINT, SIGHUP) it ends every such group
// first, then itself with 128 + the signal's number. A child asks the kernel
// to end it when its parent ends, so none outlives a SIGKILL of this process
// either.
#include <sys/types.h>

// Installs the handlers; once, before the first child starts.
void end_children_with_this_process();

// A process group that has started, and one that has ended.
void keep_group(pid_t group);
void forget_group(pid_t group);

// For a child forked to run code of this process: the handlers of this
// process are not its own.
void reset_ending_in_child();
