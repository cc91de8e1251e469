#include <FL/fl_ask.H>

#include "platform/failure_message.h"

// The viewer has no console to write to: the user sees a modal alert.
void show_failure_message(const char* text)
{
    fl_alert("%s", text);
}
