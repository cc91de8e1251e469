#include <cstdint>

#include "cyclebench/figure.h"
#include "cyclebench/time_generator.h"
#include "generators/generator_table.h"
#include "text/text.h"

namespace {

bool is_benchmarked(const generator_row& row)
{
    return row.slot != benchmark_slot::none;
}

void run_row(const generator_row& row)
{
    write_text(row.name);
    write_text(": ");
    const int64_t cycles_per_call = time_generator(row);
    char number[decimal_text_size];
    format_decimal(printed_figure(cycles_per_call), number);
    write_text(number);
    write_text(" clock cycles\r\n");
}

}  // namespace

int main()
{
    write_text("\r\nPress enter to begin...\r\n");
    wait_for_enter();
    uint32_t last = 0;
    for (uint32_t i = 0; i < generator_count; ++i)
        if (is_benchmarked(generator_table[i]))
            last = i;
    for (uint32_t i = 0; i <= last; ++i) {
        if (!is_benchmarked(generator_table[i]))
            continue;
        run_row(generator_table[i]);
        if (i != last) {
            write_text("\r\nPress enter to continue...\r\n");
            wait_for_enter();
        }
    }
    write_text("\r\nPress enter to exit...\r\n");
    wait_for_enter();
    return 0;
}
