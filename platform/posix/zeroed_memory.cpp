/*
 * Zeroed blocks from calloc, given back through free.
 */
#include "platform/zeroed_memory.h"

#include <cstdlib>

uint8_t* obtain_zeroed_block(uint32_t size)
{
    return static_cast<uint8_t*>(std::calloc(size, 1));
}

void release_zeroed_block(uint8_t* block)
{
    std::free(block);
}
