#pragma once
// The operating system's cryptographic random source, as one refill sees it:
// acquire a provider, fill a buffer from it, release it. A provider is held
// only for the length of one refill.
#include <cstdint>

// Stores a usable provider in *provider and gives true, or gives false.
bool entropy_acquire(uintptr_t* provider);
// Fills all `size` bytes of `buffer` with fresh random bytes, or gives false.
bool entropy_fill(uintptr_t provider, uint8_t* buffer, uint32_t size);
void entropy_release(uintptr_t provider);
