#pragma once
// What a job leaves behind. A child that leaves its process group (setsid,
// a daemon's double fork) is out of reach of the group's end; once its
// parent ends it comes back to this process, which is its child subreaper,
// and the job it came from ends it. Each child of the report carries its
// job's group in its environment, so that what has left the group is still
// known by it.
#include <sys/types.h>

// The environment word every child of the report carries: "PRNGREPORT_GROUP=1234".
extern const char stray_tag[];

// From now on a descendant whose parent ends comes back to this process;
// whatever is left of them when this process ends is ended with it.
void adopt_orphans();

// Once the job of process group `group` has ended and its children are
// reaped: ends and reaps every descendant of it that has come back to this
// process, and reaps any that came back and has ended (of whatever job).
// Every child this process starts must be started by spawn.h, which counts
// it as its own: any other is taken for a stray.
void end_strays(pid_t group);

// Ends every child of this process and every descendant that comes back to
// it meanwhile, and reaps them. Safe in a signal handler.
void end_every_child();
