#pragma once
// Standard input and output as plain bytes. The handles are asked for anew
// at every call and never kept.
#include <cstdint>

// Writes the bytes unchanged; gives the number written, 0 on failure.
uint32_t console_write(const void* bytes, uint32_t count);
// Puts console input in whole-line, echoed mode with the system's own
// interrupt key; does nothing when standard input is no console.
void console_set_line_mode();
// Reads at most `count` bytes; gives the number read, 0 at the end or on failure.
uint32_t console_read(void* buffer, uint32_t count);
