/*
 * Turns SIGINT into a flag that the program polls.
 */
#include "platform/interrupt.h"

#include <atomic>
#include <csignal>

namespace {

volatile std::sig_atomic_t interrupted = 0;

void note_interrupt(int)
{
    interrupted = 1;
}

}  // namespace

void catch_interrupt()
{
    struct sigaction action = {};
    // The flags stay 0, without SA_RESTART, so a blocking read is interrupted with EINTR.
    action.sa_handler = note_interrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
}

bool interrupt_requested()
{
    std::atomic_signal_fence(std::memory_order_acquire);
    return interrupted != 0;
}
