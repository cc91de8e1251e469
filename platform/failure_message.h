#pragma once
// Tells the user that an operating-system service failed, and returns once
// the user has seen it (a modal box on Windows, a line on standard error or
// an alert on Linux).
void show_failure_message(const char* text);
