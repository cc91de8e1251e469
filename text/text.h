#pragma once
// Console and text helpers. Texts are NUL-terminated single-byte ASCII and
// carry their own CR LF line ends; nothing here adds or translates them.
#include <cstdint>

constexpr uint32_t line_buffer_size = 128;
constexpr uint32_t decimal_text_size = 12;  // a minus sign, ten digits, the NUL

// Writes the text, without its NUL, to standard output; gives the bytes written.
uint32_t write_text(const char* text);
// Sets whole-line echoed input, then reads at most count bytes of standard input.
uint32_t read_line(char* buffer, uint32_t count);
// Puts a NUL in place of the first CR among the first `count` bytes.
void cut_at_cr(char* buffer, uint32_t count);
// Holds until a line has been entered (at once at the end of input).
char* wait_for_enter();
uint32_t text_length(const char* text);
// Writes the decimal text of value and a NUL into out (room for 12 bytes).
void format_decimal(int32_t value, char* out);
