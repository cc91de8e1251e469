/*
 * Entropy and failure-message functions that touch no system source: they count and record calls
 * in fake_entropy, whose flags decide whether an acquire or a fill succeeds.
 */
#include "generators/tests/fake_entropy.h"

#include "platform/entropy.h"
#include "platform/failure_message.h"

fake_entropy_log fake_entropy;

bool entropy_acquire(uintptr_t* provider)
{
    ++fake_entropy.acquires;
    if (!fake_entropy.acquire_succeeds)
        return false;
    *provider = 0xC5;
    return true;
}

bool entropy_fill(uintptr_t, uint8_t* buffer, uint32_t size)
{
    // Counted before the success check, so a failed fill uses up a number: if fill 2 fails, the
    // next is 3.
    ++fake_entropy.fills;
    if (!fake_entropy.fill_succeeds)
        return false;
    if (fake_entropy.fill_with)
        fake_entropy.fill_with(buffer, size, fake_entropy.fills);
    return true;
}

void entropy_release(uintptr_t)
{
    ++fake_entropy.releases;
}

void show_failure_message(const char* text)
{
    fake_entropy.messages.emplace_back(text);
}
