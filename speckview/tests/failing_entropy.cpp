#include "platform/entropy.h"

// An operating system whose random source cannot be opened: every refill of
// csp_rand fails and shows its message.
bool entropy_acquire(uintptr_t*)
{
    return false;
}

bool entropy_fill(uintptr_t, uint8_t*, uint32_t)
{
    return false;
}

void entropy_release(uintptr_t) {}
