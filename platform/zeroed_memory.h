#pragma once
// One fixed block of memory, every byte 0 when obtained, usable through a
// plain pointer until it is released.
#include <cstdint>

// Gives the block, or nullptr when the system cannot supply `size` bytes.
uint8_t* obtain_zeroed_block(uint32_t size);
void release_zeroed_block(uint8_t* block);
