/*
 * A handler notes the first caught signal in one flag, which the two query functions read; until
 * catch_interrupt runs, nothing is noted.
 */
#include "platform/interrupt.h"

#include <atomic>
#include <csignal>

namespace {

// The first signal that came; the later ones change nothing.
volatile std::sig_atomic_t interrupted_by = 0;

void note_interrupt(int signal_number)
{
    if (interrupted_by == 0)
        interrupted_by = signal_number;
}

constexpr int caught[] = {SIGINT, SIGTERM, SIGHUP};

}  // namespace

void catch_interrupt()
{
    struct sigaction action = {};
    action.sa_handler = note_interrupt;
    sigemptyset(&action.sa_mask);
    // Holds back the other caught signals while the handler runs on a thread, so none can
    // interrupt it there between its test and its store.
    for (const int each : caught)
        sigaddset(&action.sa_mask, each);
    for (const int each : caught)
        sigaction(each, &action, nullptr);
}

bool interrupt_requested()
{
    std::atomic_signal_fence(std::memory_order_acquire);
    return interrupted_by != 0;
}

int interrupt_exit_status()
{
    std::atomic_signal_fence(std::memory_order_acquire);
    return interrupted_by == 0 ? 0 : 128 + interrupted_by;
}
