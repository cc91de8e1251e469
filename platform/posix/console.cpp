#include "platform/console.h"

#include <cerrno>
#include <csignal>
#include <termios.h>
#include <unistd.h>

uint32_t console_write(const void* bytes, uint32_t count)
{
    // A closed pipe must make the write fail, not end the process.
    static const bool sigpipe_ignored = (std::signal(SIGPIPE, SIG_IGN), true);
    (void)sigpipe_ignored;
    // A pipe or terminal may take part of the bytes at a time; the rest follows.
    const char* next = static_cast<const char*>(bytes);
    uint32_t written = 0;
    while (written < count) {
        const ssize_t n = write(STDOUT_FILENO, next + written, count - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        written += static_cast<uint32_t>(n);
    }
    return written;
}

// Whole lines once Enter is pressed (Enter as CR ends a line too), echoed,
// edited by the terminal, with its own interrupt key. The other settings
// stay as the terminal has them.
void console_set_line_mode()
{
    termios mode;
    if (tcgetattr(STDIN_FILENO, &mode) != 0)
        return;
    mode.c_lflag |= ICANON | ECHO | ECHOE | ECHOK | ISIG;
    mode.c_iflag |= ICRNL;
    mode.c_iflag &= ~static_cast<tcflag_t>(IGNCR | INLCR);
    tcsetattr(STDIN_FILENO, TCSANOW, &mode);
}

uint32_t console_read(void* buffer, uint32_t count)
{
    ssize_t got;
    do
        got = read(STDIN_FILENO, buffer, count);
    while (got < 0 && errno == EINTR);
    return got < 0 ? 0 : static_cast<uint32_t>(got);
}
