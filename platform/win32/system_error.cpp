/*
 * Puts the system's text for a Win32 error code, followed by the code's number, into the caller's
 * buffer.
 */
#include "platform/win32/system_error.h"

#include <cstdio>

void describe_system_error(DWORD error, char* text, uint32_t size)
{
    char message[256];
    DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0,
                                  message, sizeof message, nullptr);
    // The length excludes the NUL and is 0 on failure, which skips this loop and selects the
    // fallback words.
    while (length > 0 && (message[length - 1] == '\r' || message[length - 1] == '\n' || message[length - 1] == ' ' ||
                          message[length - 1] == '.'))
        --length;
    message[length] = '\0';
    std::snprintf(text, size, "%s (error %lu)", length > 0 ? message : "unknown error",
                  static_cast<unsigned long>(error));
}
