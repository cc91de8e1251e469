#include "platform/error_output.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/uio.h>
#include <unistd.h>

void write_error_line(const char* text)
{
    // A closed pipe must make the write fail, not end the process.
    static const bool sigpipe_ignored = (std::signal(SIGPIPE, SIG_IGN), true);
    (void)sigpipe_ignored;
    char line_end[] = "\n";
    iovec parts[2] = {{const_cast<char*>(text), std::strlen(text)}, {line_end, 1}};
    while (writev(STDERR_FILENO, parts, 2) < 0 && errno == EINTR) {
    }
}
