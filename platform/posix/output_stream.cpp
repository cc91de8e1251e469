#include "platform/output_stream.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <unistd.h>

output_status output_write(const void* bytes, uint32_t count, char* reason, uint32_t reason_size)
{
    // A reader that has gone must show as EPIPE, not end the process.
    static const bool sigpipe_ignored = (std::signal(SIGPIPE, SIG_IGN), true);
    (void)sigpipe_ignored;
    const char* next = static_cast<const char*>(bytes);
    while (count > 0) {
        const ssize_t written = write(STDOUT_FILENO, next, count);
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0 && errno == EPIPE)
            return output_status::reader_gone;
        if (written <= 0) {
            std::snprintf(reason, reason_size, "%s", written == 0 ? "no byte taken" : std::strerror(errno));
            return output_status::failed;
        }
        next += written;
        count -= static_cast<uint32_t>(written);
    }
    return output_status::written;
}

const char* output_line_end()
{
    return "\n";
}
