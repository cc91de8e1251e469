/*
 * Answers the entropy calls as the settings in null_entropy say, and counts each call, refused
 * ones included.
 */
#include "platform/entropy.h"
#include "platform/null/null_platform.h"

null_entropy_settings null_entropy;

bool entropy_acquire(uintptr_t* provider)
{
    ++null_entropy.acquires;
    if (!null_entropy.acquire_succeeds)
        return false;
    *provider = 0xC5;
    return true;
}

bool entropy_fill(uintptr_t, uint8_t* buffer, uint32_t size)
{
    ++null_entropy.fills;
    if (!null_entropy.fill_succeeds)
        return false;
    // The count has already gone up, so the first fill is number 1; refused fills use up numbers
    // too.
    if (null_entropy.fill_with)
        null_entropy.fill_with(buffer, size, null_entropy.fills);
    return true;
}

void entropy_release(uintptr_t)
{
    ++null_entropy.releases;
}
