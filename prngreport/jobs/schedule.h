#pragma once
// The order in which the engines' jobs start on the threads that run them.
#include <cstddef>
#include <functional>

// Runs tasks 0 to count - 1 on up to `threads` threads (those that can be
// started; this one when none can). They start in their order, except that
// the tasks one gives as it ends start before any still waiting: a re-test
// starts as soon as the run it repeats has ended, not after every first run.
// `run(task)` runs one and gives how many tasks it adds, numbered on from
// the last so far; it is called on several threads at once. `progress(done,
// total, finished)` is called on this thread as tasks end, and at least
// every second while they run.
void run_tasks(size_t count, unsigned threads, const std::function<size_t(size_t)>& run,
               const std::function<void(size_t, size_t, bool)>& progress);
