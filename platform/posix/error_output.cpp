/*
 * Writes messages to standard error in single system calls, with no buffer of its own. Text must
 * be NUL-terminated.
 */
#include "platform/error_output.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/uio.h>
#include <unistd.h>

namespace {

void write_parts(iovec* parts, int count)
{
    // A closed pipe must make the write fail, not end the process.
    static const bool sigpipe_ignored = (std::signal(SIGPIPE, SIG_IGN), true);
    (void)sigpipe_ignored;
    // Only an interrupted call is repeated; any other failure is dropped.
    while (writev(STDERR_FILENO, parts, count) < 0 && errno == EINTR) {
    }
}

}  // namespace

void write_error_line(const char* text)
{
    char line_end[] = "\n";
    // Text and line end go in one call, so nothing needs joining first.
    iovec parts[2] = {{const_cast<char*>(text), std::strlen(text)}, {line_end, 1}};
    write_parts(parts, 2);
}

void write_error_text(const char* text)
{
    iovec part = {const_cast<char*>(text), std::strlen(text)};
    write_parts(&part, 1);
}

bool error_is_terminal()
{
    return isatty(STDERR_FILENO) == 1;
}
