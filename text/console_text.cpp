/*
 * Passes console text through as plain bytes and waits for Enter by reading a line.
 */
#include "platform/console.h"
#include "text/text.h"

uint32_t write_text(const char* text)
{
    return console_write(text, text_length(text));
}

uint32_t read_line(char* buffer, uint32_t count)
{
    console_set_line_mode();
    return console_read(buffer, count);
}

void cut_at_cr(char* buffer, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i) {
        if (buffer[i] == '\r') {
            buffer[i] = '\0';
            return;
        }
    }
}

// The buffer is shared by all calls: the returned text lasts only until the next wait.
char* wait_for_enter()
{
    static char line[line_buffer_size];
    cut_at_cr(line, read_line(line, line_buffer_size));
    return line;
}
