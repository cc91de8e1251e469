#include "platform/interrupt.h"

#include <atomic>
#include <windows.h>

namespace {

std::atomic<bool> interrupted{false};

// The system calls this on a thread of its own.
BOOL WINAPI note_interrupt(DWORD event)
{
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT)
        return FALSE;
    interrupted = true;
    return TRUE;
}

}  // namespace

void catch_interrupt()
{
    SetConsoleCtrlHandler(note_interrupt, TRUE);
}

bool interrupt_requested()
{
    return interrupted;
}

int interrupt_exit_status()
{
    // As a POSIX shell gives a run ended by SIGINT, 128 + 2.
    return interrupted ? 130 : 0;
}
