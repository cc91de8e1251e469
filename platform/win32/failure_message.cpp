#include "platform/failure_message.h"

#include <windows.h>

void show_failure_message(const char* text)
{
    // No owner and no caption: the box takes the system's default title.
    MessageBoxA(nullptr, text, nullptr, MB_OK);
}
