#include "sampledump/sample_run.h"

#include <cstdio>

#include "generators/output_forms.h"
#include "generators/source_held.h"
#include "platform/error_output.h"
#include "platform/whole_file.h"
#include "platform/zeroed_memory.h"
#include "text/text.h"

namespace {

// One line naming the file and why; the run goes on with the next row.
void report_unwritten(const char* file, const char* reason)
{
    char line[512];
    std::snprintf(line, sizeof line, "sampledump: %s not written: %s", file, reason);
    write_error_line(line);
}

// Gives true when every file was written.
bool write_sample_files()
{
    uint8_t* const sample_buffer = obtain_zeroed_block(sample_size);
    if (sample_buffer == nullptr) {
        write_error_line("sampledump: cannot obtain the 1000000-byte sample buffer; no file written");
        return false;
    }
    bool all_written = true;
    for (const generator_row& row : generator_table) {
        // A row whose file fails has still drawn its results, so every later
        // file holds what it would hold in a run without the failure.
        // Output drawn while the random source failed is no sample of it:
        // an older file of that name stays as it was.
        if (!source_held_through([&] { fill_sample_form(row, sample_buffer, sample_size); })) {
            report_unwritten(row.sample_file, "the system's random source failed");
            all_written = false;
            continue;
        }
        char reason[256];
        if (!write_whole_file(row.sample_file, sample_buffer, sample_size, reason, sizeof reason)) {
            report_unwritten(row.sample_file, reason);
            all_written = false;
        }
    }
    release_zeroed_block(sample_buffer);
    return all_written;
}

}  // namespace

// The prompt and its wait come even after a failure, so that a console
// window opened for the run stays until its error lines have been read.
int run_sampledump()
{
    const bool all_written = write_sample_files();
    write_text("\r\nPress enter to exit...");
    wait_for_enter();
    return all_written ? 0 : 1;
}
