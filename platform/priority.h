#pragma once
// The process's own scheduling priority. Neither call reports a failure: a
// change the system refuses leaves the priority as it was.

// The highest priority short of real time: a high priority class on Windows,
// the most negative nice value on Linux (which needs privilege).
void priority_raise();
// Normal priority (nice 0), whatever the process started with.
void priority_normal();
