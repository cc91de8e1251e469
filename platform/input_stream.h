#pragma once
// Standard input as a source of raw bytes, for a stream that another
// program writes: every byte comes in unchanged on every platform (no
// line-end translation, no end-of-file byte). The handle is asked for anew
// at every call.
#include <cstdint>

enum class input_status {
    read,    // `count` bytes came in
    ended,   // the stream ended after `got` bytes, fewer than asked (perhaps 0)
    failed,  // a read failed after `got` bytes, with the system's reason
};

// Reads until `count` bytes have come or the stream ends or fails.
input_status input_read(void* buffer, uint32_t count, uint32_t& got, char* reason, uint32_t reason_size);
