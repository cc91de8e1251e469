/*
 * Moves raw bytes through the standard handles, looked up anew on each call.
 */
#include "platform/console.h"

#include <windows.h>

uint32_t console_write(const void* bytes, uint32_t count)
{
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), bytes, count, &written, nullptr);
    return written;
}

void console_set_line_mode()
{
    // Fails, changing nothing, when standard input is no console.
    SetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), ENABLE_PROCESSED_INPUT | ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT);
}

// Gives 0 both at the end of input and when the read fails.
uint32_t console_read(void* buffer, uint32_t count)
{
    DWORD read = 0;
    ReadFile(GetStdHandle(STD_INPUT_HANDLE), buffer, count, &read, nullptr);
    return read;
}
