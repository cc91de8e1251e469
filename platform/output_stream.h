#pragma once
// Standard output as a sink of raw bytes, for a stream that another program
// reads. Every byte goes out unchanged on every platform (no line-end
// translation), and a write tells a reader that has gone, the ordinary end
// of a pipe, from a failure. The handle is asked for anew at every call.
#include <cstdint>

enum class output_status {
    written,      // every byte went out
    reader_gone,  // the reading end of a pipe was closed
    failed,       // any other failure, with the system's reason
};

// Writes all `count` bytes, going on after partial writes. On failed,
// `reason` holds the system's reason (always NUL-terminated). `sent`, where
// given, gets the bytes that went out: all of them, or fewer where the
// reader went or a write failed part of the way through.
output_status output_write(const void* bytes, uint32_t count, char* reason, uint32_t reason_size,
                           uint32_t* sent = nullptr);

// The bytes that standard output's pipe still holds: once its reader has
// gone, those written that it never took. 0 where standard output is no
// pipe or the system does not say.
uint64_t output_unread();

// The line end of a text on this platform: "\r\n" on Windows, "\n" elsewhere.
const char* output_line_end();
