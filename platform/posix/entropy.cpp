#include "platform/entropy.h"

#include <cerrno>
#include <sys/random.h>

// getrandom needs no provider: acquiring always succeeds and releasing has
// nothing to give back.
bool entropy_acquire(uintptr_t* provider)
{
    *provider = 1;
    return true;
}

bool entropy_fill(uintptr_t, uint8_t* buffer, uint32_t size)
{
    uint32_t filled = 0;
    while (filled < size) {
        ssize_t got = getrandom(buffer + filled, size - filled, 0);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        filled += static_cast<uint32_t>(got);
    }
    return true;
}

void entropy_release(uintptr_t) {}
