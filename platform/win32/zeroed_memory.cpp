#include "platform/zeroed_memory.h"

#include <windows.h>

uint8_t* obtain_zeroed_block(uint32_t size)
{
    // GPTR is GMEM_FIXED | GMEM_ZEROINIT (64): the handle is the pointer.
    return static_cast<uint8_t*>(GlobalAlloc(GPTR, size));
}

void release_zeroed_block(uint8_t* block)
{
    GlobalFree(block);
}
