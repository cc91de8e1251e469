#pragma once
// How much of the machine other work keeps busy now. A job's wall time
// depends on how crowded the processors are while it runs as much as on
// what it asks of them, so an estimate that is to hold on a shared machine
// has to look at it first.
#include <string>
#include <vector>

// One look at the system's counters: the processors' busy and whole time
// so far (in ticks, all processors together), the threads runnable at
// that instant and the processors online.
struct processor_counters {
    unsigned long long busy = 0, total = 0;
    unsigned runnable = 0;
    unsigned processors = 0;
    bool read = false;
};

// The counters in the text of Linux's /proc/stat; not read where it lacks
// them.
processor_counters parse_processor_counters(const std::string& text);

// The processors' worth of work that the looks, taken over a moment, saw
// the machine busy with: the share of their ticks spent busy, or, where
// more was runnable than the processors could run, the threads runnable
// (the one that looked left out). 0 without two good looks.
double busy_processors(const std::vector<processor_counters>& looks);

// Looks at the machine for `seconds`: the processors' worth, of those this
// process may run on (processors_available), that other work keeps busy
// now. 0 where the system has no such counters.
double other_work_now(double seconds = 0.5);
