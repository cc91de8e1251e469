#include "platform/output_stream.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <poll.h>
#include <unistd.h>

namespace {

// A reader may have left a pipe that it shares with us non-blocking: a full
// pipe then refuses the write instead of holding it. Waits, as a blocking
// write would, until the reader makes room or goes; gives false only when
// the wait itself fails.
bool wait_until_writable()
{
    pollfd out = {STDOUT_FILENO, POLLOUT, 0};
    for (;;) {
        if (poll(&out, 1, -1) >= 0)
            return true;
        if (errno != EINTR)
            return false;
    }
}

}  // namespace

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
        // A reader that has gone shows at the next write, as EPIPE.
        if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && wait_until_writable())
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
