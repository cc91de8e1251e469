#include "platform/output_stream.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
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

// A writer blocked on a full pipe is woken each time its reader takes a
// page, so a reader slower than the stream (a battery, mostly) wakes it
// some 250 times a megabyte, and the woken writer competes with the reader
// for its processor. In a large pipe (one its maker enlarged) the writer
// waits instead until half of it has drained and then fills it again: a
// few wakeups a megabyte (a few dozen for the slowest readers). The pipe is
// left at the size it was given. Below this size the half that drains
// lasts too short a time to sleep through.
constexpr int least_paced_size = 256 << 10;
// The longest wait bounds how long a reader that speeds up after a slow
// spell may find the pipe empty.
constexpr double shortest_wait = 100e-6, longest_wait = 5e-3;  // seconds

int queued_bytes()
{
    int queued = 0;
    return ioctl(STDOUT_FILENO, FIONREAD, &queued) == 0 ? queued : -1;
}

// Where `count` bytes would not fit in the pipe, sleeps until at most half
// of it is full (and `count` fits), judging how long from the rate at which
// the reader took the last bytes. Returns early when the reader has gone,
// so that the write tells it. Never waits where anything is unclear: the
// write then blocks as ever.
void pace_pipe(uint32_t count)
{
    // 0 or less: standard output is no pipe.
    const int size = fcntl(STDOUT_FILENO, F_GETPIPE_SZ);
    if (size < least_paced_size || count > static_cast<uint32_t>(size))
        return;
    int queued = queued_bytes();
    const auto fits = [&] {
        return queued < 0 || (size - queued >= size / 2 && static_cast<uint32_t>(size - queued) >= count);
    };
    if (queued < 0 || static_cast<uint32_t>(size - queued) >= count)
        return;
    using clock = std::chrono::steady_clock;
    static double rate = 0;  // bytes a second the reader took, as last seen
    double wait = rate > 0 ? (queued - size / 2) / rate : shortest_wait;
    while (!fits()) {
        wait = wait < shortest_wait ? shortest_wait : wait > longest_wait ? longest_wait : wait;
        const auto start = clock::now();
        const int before = queued;
        // No event asked for: only the reader's going (POLLERR) ends the
        // sleep early, not each page it takes.
        pollfd out = {STDOUT_FILENO, 0, 0};
        const long nanoseconds = static_cast<long>(wait * 1e9);
        const timespec span = {nanoseconds / 1'000'000'000, nanoseconds % 1'000'000'000};
        const int woken = ppoll(&out, 1, &span, nullptr);
        if (woken > 0 || (woken < 0 && errno != EINTR))
            return;
        queued = queued_bytes();
        if (queued >= 0 && queued < before) {
            rate = (before - queued) / std::chrono::duration<double>(clock::now() - start).count();
            wait = (queued - size / 2) / rate;
        } else {
            wait *= 2;  // a reader that paused: look less often
        }
    }
}

}  // namespace

output_status output_write(const void* bytes, uint32_t count, char* reason, uint32_t reason_size, uint32_t* sent)
{
    uint32_t sent_here = 0;
    const auto ending = [&](output_status status) {
        if (sent != nullptr)
            *sent = sent_here;
        return status;
    };
    // A reader that has gone must show as EPIPE, not end the process.
    static const bool sigpipe_ignored = (std::signal(SIGPIPE, SIG_IGN), true);
    (void)sigpipe_ignored;
    pace_pipe(count);
    const char* next = static_cast<const char*>(bytes);
    while (count > 0) {
        const ssize_t written = write(STDOUT_FILENO, next, count);
        if (written < 0 && errno == EINTR)
            continue;
        // A reader that has gone shows at the next write, as EPIPE.
        if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && wait_until_writable())
            continue;
        if (written < 0 && errno == EPIPE)
            return ending(output_status::reader_gone);
        if (written <= 0) {
            std::snprintf(reason, reason_size, "%s", written == 0 ? "no byte taken" : std::strerror(errno));
            return ending(output_status::failed);
        }
        next += written;
        count -= static_cast<uint32_t>(written);
        sent_here += static_cast<uint32_t>(written);
    }
    return ending(output_status::written);
}

uint64_t output_unread()
{
    // FIONREAD answers on a pipe's writing end too, and a pipe keeps its
    // bytes after its reader has gone until its writer closes it as well.
    if (fcntl(STDOUT_FILENO, F_GETPIPE_SZ) <= 0)
        return 0;
    const int queued = queued_bytes();
    return queued > 0 ? static_cast<uint64_t>(queued) : 0;
}

const char* output_line_end()
{
    return "\n";
}
