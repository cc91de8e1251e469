#include "platform/output_stream.h"

#include <windows.h>

#include "platform/win32/system_error.h"

namespace {

output_status fail(char* reason, uint32_t reason_size, DWORD error)
{
    describe_system_error(error, reason, reason_size);
    return output_status::failed;
}

}  // namespace

// WriteFile on the handle itself: no runtime stream, so no text mode that
// could turn LF into CR LF.
output_status output_write(const void* bytes, uint32_t count, char* reason, uint32_t reason_size, uint32_t* sent)
{
    const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    if (sent != nullptr)
        *sent = 0;
    const char* next = static_cast<const char*>(bytes);
    while (count > 0) {
        DWORD written = 0;
        if (!WriteFile(out, next, count, &written, nullptr)) {
            const DWORD error = GetLastError();
            // A pipe whose reader has closed it or is closing it. Wine tells
            // a closed reader (EPIPE on its side) as "not connected".
            if (error == ERROR_BROKEN_PIPE || error == ERROR_NO_DATA || error == ERROR_PIPE_NOT_CONNECTED)
                return output_status::reader_gone;
            return fail(reason, reason_size, error);
        }
        if (written == 0)
            return fail(reason, reason_size, ERROR_WRITE_FAULT);
        next += written;
        count -= written;
        if (sent != nullptr)
            *sent += written;
    }
    return output_status::written;
}

// A pipe's writing end cannot be asked what it holds.
uint64_t output_unread()
{
    return 0;
}

const char* output_line_end()
{
    return "\r\n";
}
