/*
 * Writes the bytes to a new temporary beside the target, flushes and closes it, and only then
 * moves it over the target's name. write_whole_file remembers the first step that failed with its
 * error code and cleans up in one place. The Win32 last error carries the cause out of the
 * helpers, so it has to be read before another system call can change it.
 */
#include "platform/whole_file.h"

#include <cstdio>
#include <cstring>
#include <windows.h>

namespace {

// The result is false in every case, so that a caller can return it directly.
bool fail(char* reason, uint32_t reason_size, const char* step, DWORD error)
{
    char text[256];
    DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                  nullptr, error, 0, text, sizeof text, nullptr);
    while (length > 0 && (text[length - 1] == '\r' || text[length - 1] == '\n' ||
                          text[length - 1] == ' ' || text[length - 1] == '.'))
        --length;
    text[length] = '\0';
    std::snprintf(reason, reason_size, "%s: %s (error %lu)", step,
                  length > 0 ? text : "unknown error", static_cast<unsigned long>(error));
    return false;
}

// Opens a new file beside `name`. CREATE_NEW refuses any existing entry, and
// with FILE_FLAG_OPEN_REPARSE_POINT a link there is not followed either.
HANDLE create_temporary(const char* name, char* temporary, size_t size)
{
    // A name already taken leads to the next number: for process 1234, first NAME.1234-0.tmp, then
    // NAME.1234-1.tmp. Any other error ends the search at once.
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        const int length = std::snprintf(temporary, size, "%s.%lu-%u.tmp", name,
                                         static_cast<unsigned long>(GetCurrentProcessId()), attempt);
        if (length < 0 || static_cast<size_t>(length) >= size) {
            SetLastError(ERROR_FILENAME_EXCED_RANGE);
            return INVALID_HANDLE_VALUE;
        }
        const HANDLE file = CreateFileA(temporary, GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                        FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        const DWORD error = GetLastError();
        if (file != INVALID_HANDLE_VALUE || (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS))
            return file;
    }
    return INVALID_HANDLE_VALUE;
}

bool write_all(HANDLE file, const uint8_t* data, uint32_t count)
{
    while (count > 0) {
        DWORD written = 0;
        if (!WriteFile(file, data, count, &written, nullptr))
            return false;
        // A success that wrote nothing would repeat forever, so it is turned into an error.
        if (written == 0) {
            SetLastError(ERROR_WRITE_FAULT);
            return false;
        }
        data += written;
        count -= written;
    }
    return true;
}

}  // namespace

bool write_whole_file(const char* name, const uint8_t* data, uint32_t count,
                      char* reason, uint32_t reason_size)
{
    char temporary[MAX_PATH];
    const HANDLE file = create_temporary(name, temporary, sizeof temporary);
    if (file == INVALID_HANDLE_VALUE)
        return fail(reason, reason_size, "cannot create a temporary file", GetLastError());

    const char* step = nullptr;
    DWORD error = 0;
    if (!write_all(file, data, count))
        step = "cannot write";
    else if (!FlushFileBuffers(file))
        step = "cannot flush to the device";
    // Read before CloseHandle, which may replace the last error.
    if (step)
        error = GetLastError();
    // Closed after a failure too: the handle shares no access, so the move or the deletion would
    // be refused while it is open. An earlier step's error is kept.
    if (!CloseHandle(file) && !step) {
        step = "cannot close";
        error = GetLastError();
    }
    if (!step && !MoveFileExA(temporary, name, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        step = "cannot replace";
        error = GetLastError();
    }
    if (step) {
        DeleteFileA(temporary);
        return fail(reason, reason_size, step, error);
    }
    return true;
}
