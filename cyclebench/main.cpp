/*
 * Times the benchmarked rows in table order and writes one line for each, waiting for Enter before
 * the first, between rows and before the exit.
 */
#include <cstdint>

#include "cyclebench/figure.h"
#include "generators/generator_table.h"
#include "text/text.h"
#include "timing/time_generator.h"

namespace {

void run_row(const generator_row& row)
{
    write_text(row.name);
    write_text(": ");
    const int64_t cycles_per_call = time_generator(row);
    char number[decimal_text_size];
    // The figure is cut to 32 bits first: 4294967301 cycles would print as 5.
    format_decimal(printed_figure(cycles_per_call), number);
    write_text(number);
    write_text(" clock cycles\r\n");
}

}  // namespace

int main()
{
    write_text("\r\nPress enter to begin...\r\n");
    wait_for_enter();
    bool first = true;
    for (const generator_row& row : generator_table) {
        if (!row.benchmarked)
            continue;
        // Between two rows, so the last row goes straight on to the exit prompt.
        if (!first) {
            write_text("\r\nPress enter to continue...\r\n");
            wait_for_enter();
        }
        // Set only past the skip, so a skipped leading row would bring no prompt.
        first = false;
        run_row(row);
    }
    write_text("\r\nPress enter to exit...\r\n");
    wait_for_enter();
    return 0;
}
