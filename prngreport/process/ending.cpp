#include "prngreport/process/ending.h"

#include <atomic>
#include <csignal>
#include <unistd.h>

#include "prngreport/process/strays.h"

namespace {

// Room for every group that can run at once: a pipeline per battery job
// (at most 4096), the forked tasks and the queries.
constexpr int slots = 8192;
std::atomic<pid_t> groups[slots];

constexpr int ending_signals[] = {SIGTERM, SIGINT, SIGHUP};

void end_all(int signal_number)
{
    for (std::atomic<pid_t>& slot : groups) {
        const pid_t group = slot.load();
        if (group > 0)
            kill(-group, SIGKILL);
    }
    // And what has left them, as it comes back to this process.
    end_every_child();
    _exit(128 + signal_number);
}

}  // namespace

void end_children_with_this_process()
{
    adopt_orphans();
    struct sigaction action {};
    action.sa_handler = end_all;
    sigfillset(&action.sa_mask);
    for (const int each : ending_signals)
        sigaction(each, &action, nullptr);
}

void keep_group(pid_t group)
{
    for (std::atomic<pid_t>& slot : groups) {
        pid_t empty = 0;
        if (slot.compare_exchange_strong(empty, group))
            return;
    }
    // Full: the group still ends with this process through its children's
    // own request to the kernel, only not at a signal.
}

void forget_group(pid_t group)
{
    for (std::atomic<pid_t>& slot : groups) {
        pid_t kept = group;
        if (slot.compare_exchange_strong(kept, 0))
            return;
    }
}

void reset_ending_in_child()
{
    for (const int each : ending_signals)
        std::signal(each, SIG_DFL);
    for (std::atomic<pid_t>& slot : groups)
        slot.store(0);
}
