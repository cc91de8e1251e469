/*
 * Writes text to standard error unbuffered.
 */
#include "platform/error_output.h"

#include <cstring>
#include <windows.h>

void write_error_line(const char* text)
{
    // One write, so that the line arrives whole; a longer text is cut.
    char line[1024];
    // Two bytes stay free for the line end, so at most 1022 bytes of text are kept.
    const size_t length = strnlen(text, sizeof line - 2);
    std::memcpy(line, text, length);
    std::memcpy(line + length, "\r\n", 2);
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), line, static_cast<DWORD>(length + 2), &written, nullptr);
}

void write_error_text(const char* text)
{
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), text, static_cast<DWORD>(std::strlen(text)), &written, nullptr);
}

bool error_is_terminal()
{
    DWORD mode = 0;
    // The call fails for a file or pipe, which gives false.
    return GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
}
