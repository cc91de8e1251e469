#pragma once
// Standard error, for reports that must not mix with a program's output.

// Writes the text and the platform's line end to standard error in one write.
void write_error_line(const char* text);
