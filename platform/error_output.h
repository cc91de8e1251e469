#pragma once
// Standard error, for reports that must not mix with a program's output.

// Writes the text and the platform's line end to standard error in one write.
void write_error_line(const char* text);

// Writes the text as it stands, without a line end: a progress line that
// starts with a carriage return overwrites the one before it.
void write_error_text(const char* text);

// Whether standard error is a terminal (a console on Windows), where a
// progress line is meant for a person and not for a log.
bool error_is_terminal();
