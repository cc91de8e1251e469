#pragma once
// The benchmark writers' one output step: a block to standard output whole,
// however the pipe splits it.
#include <cstddef>
#include <unistd.h>

// False once the reader has gone (or the write failed): the writer's end.
inline bool write_whole(const void* bytes, size_t size)
{
    const char* at = static_cast<const char*>(bytes);
    while (size > 0) {
        const ssize_t written = write(STDOUT_FILENO, at, size);
        if (written <= 0)
            return false;
        at += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}
