#pragma once
// The system's own words for a Win32 error code, for the reasons the
// platform's services give.
#include <cstdint>
#include <windows.h>

// "TEXT (error N)", without the message's closing full stop and line end,
// cut to fit `size` bytes, NUL included.
void describe_system_error(DWORD error, char* text, uint32_t size);
