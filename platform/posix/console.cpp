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
    ssize_t written;
    do
        written = write(STDOUT_FILENO, bytes, count);
    while (written < 0 && errno == EINTR);
    return written < 0 ? 0 : static_cast<uint32_t>(written);
}

void console_set_line_mode()
{
    termios mode;
    if (tcgetattr(STDIN_FILENO, &mode) != 0)
        return;
    mode.c_lflag |= ICANON | ECHO | ISIG;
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
