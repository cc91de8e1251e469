#include "platform/zeroed_memory.h"

// The system has no block to give.
uint8_t* obtain_zeroed_block(uint32_t)
{
    return nullptr;
}

void release_zeroed_block(uint8_t*) {}
