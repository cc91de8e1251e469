/*
 * Fills a buffer from standard input, going on after short reads until it is full, the input ends
 * or a read fails.
 */
#include "platform/input_stream.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

input_status input_read(void* buffer, uint32_t count, uint32_t& got, char* reason, uint32_t reason_size)
{
    got = 0;
    char* next = static_cast<char*>(buffer);
    while (got < count) {
        const ssize_t read_now = read(STDIN_FILENO, next + got, count - got);
        if (read_now < 0 && errno == EINTR)
            continue;
        if (read_now < 0) {
            std::snprintf(reason, reason_size, "%s", std::strerror(errno));
            return input_status::failed;
        }
        // Bytes read before the end still count: 4 of 10 give ended with got 4.
        if (read_now == 0)
            return input_status::ended;
        got += static_cast<uint32_t>(read_now);
    }
    return input_status::read;
}
