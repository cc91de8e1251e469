#pragma once
// How much of the machine other work keeps busy now. A job's wall time
// depends on how crowded the processors are while it runs as much as on
// what it asks of them, so an estimate that is to hold on a shared machine
// has to look at it first. Where the kernel groups threads by session for
// scheduling (Linux's autogroups), a group shares the processors evenly
// with the others whatever its count of threads, so the work is counted
// group by group.
#include <optional>
#include <string>
#include <vector>

// One thread as the system shows it: runnable or not, and its session.
struct thread_state {
    bool runnable = false;
    long session = 0;
};

// A thread's line in Linux's /proc/PID/task/TID/stat; none where it is
// not one.
std::optional<thread_state> parse_thread_stat(const std::string& text);

// The threads runnable beside this process, on average over some looks:
// those in its own group (less the one that looked), and those of every
// other group, one figure a group (none for a group never seen running).
struct other_work {
    double beside = 0;
    std::vector<double> groups;
    double threads() const;
};

// The looks at every thread (the looker left out) tallied by session, this
// process's `own` apart; all as one group where the kernel does not group
// them (`grouped` false). A group's figure is its steady_mean over the
// looks.
other_work tally_threads(const std::vector<std::vector<thread_state>>& looks, long own, bool grouped);

// The mean of the counts but for their highest and lowest eighth: a
// burst of other work that passes within an eighth of the looks says
// little of the minutes that a battery runs, nor does a lull.
double steady_mean(std::vector<double> counts);

// Looks at every thread for `seconds`, every 25 ms. None where the system
// does not show them.
other_work other_work_now(double seconds = 2.0);
