#include "platform/input_stream.h"

#include <windows.h>

#include "platform/win32/system_error.h"

// ReadFile on the handle itself: no runtime stream, so no text mode that
// would drop CRs or stop at a Ctrl+Z byte.
input_status input_read(void* buffer, uint32_t count, uint32_t& got, char* reason, uint32_t reason_size)
{
    got = 0;
    const HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    char* next = static_cast<char*>(buffer);
    while (got < count) {
        DWORD read_now = 0;
        if (!ReadFile(in, next + got, count - got, &read_now, nullptr)) {
            const DWORD error = GetLastError();
            // The writer of a pipe has closed it: the stream's end.
            if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF)
                return input_status::ended;
            describe_system_error(error, reason, reason_size);
            return input_status::failed;
        }
        if (read_now == 0)
            return input_status::ended;
        got += read_now;
    }
    return input_status::read;
}
