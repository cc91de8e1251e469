/*
 * Workers take task numbers from the front of one shared queue, and the calling thread reports
 * progress until all have ended, then joins them. One mutex guards the queue and both counts; it
 * is released around each run and each progress call, so neither holds up the other threads.
 */
#include "prngreport/jobs/schedule.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

void run_tasks(size_t count, unsigned threads, const std::function<size_t(size_t)>& run,
               const std::function<void(size_t, size_t, bool)>& progress)
{
    std::mutex lock;
    std::condition_variable changed;
    std::deque<size_t> waiting;
    for (size_t task = 0; task < count; ++task)
        waiting.push_back(task);
    size_t total = count, done = 0;

    auto work = [&] {
        std::unique_lock<std::mutex> held(lock);
        for (;;) {
            // A task still running may yet give more.
            changed.wait(held, [&] { return !waiting.empty() || done == total; });
            if (waiting.empty())
                return;
            const size_t task = waiting.front();
            waiting.pop_front();
            held.unlock();
            const size_t added = run(task);
            held.lock();
            // Pushed last first, so that the lowest number ends in front: with 3 tasks, when task
            // 0 gives 2, the queue 1, 2 becomes 3, 4, 1, 2.
            for (size_t i = added; i > 0; --i)
                waiting.push_front(total + i - 1);
            // Raised under the same hold of the lock as done, or a waiting worker could see the
            // two equal and leave early.
            total += added;
            ++done;
            changed.notify_all();
        }
    };
    std::vector<std::thread> workers;
    try {
        for (size_t i = 0; i < std::min<size_t>(std::max(threads, 1u), count); ++i)
            workers.emplace_back(work);
    } catch (const std::system_error&) {
        // A thread that cannot be started (a limit on processes) only
        // leaves fewer to share the tasks.
    }
    // All tasks then end before the first progress call, which is also the last.
    if (workers.empty() && count > 0)
        work();

    std::unique_lock<std::mutex> held(lock);
    for (;;) {
        const size_t done_now = done, total_now = total;
        const bool finished = done_now == total_now;
        held.unlock();
        progress(done_now, total_now, finished);
        held.lock();
        if (finished)
            break;
        changed.wait_for(held, std::chrono::seconds(1), [&] { return done != done_now || total != total_now; });
    }
    held.unlock();
    for (std::thread& worker : workers)
        worker.join();
}
