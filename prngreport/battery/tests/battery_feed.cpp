// Stands in for samplestream in the battery's tests and benchmark:
// `battery_feed NAME --form sample|full` writes that form of the named
// generator from its state at load to standard output, endlessly, and ends
// quietly with status 0 once the reader has gone.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <signal.h>
#include <unistd.h>

#include "generators/find_generator.h"
#include "generators/output_forms.h"

int main(int argc, char** argv)
{
    const generator_row* row = argc == 4 ? find_generator(argv[1]) : nullptr;
    const bool full = row && std::strcmp(argv[2], "--form") == 0 && std::strcmp(argv[3], "full") == 0;
    if (!row || std::strcmp(argv[2], "--form") != 0 || (!full && std::strcmp(argv[3], "sample") != 0)) {
        std::fprintf(stderr, "usage: battery_feed NAME --form sample|full\n");
        return 2;
    }
    signal(SIGPIPE, SIG_IGN);
    static uint8_t buffer[1 << 16];
    bit_stream stream;
    for (;;) {
        if (full)
            fill_full_form(*row, stream, buffer, sizeof buffer);
        else
            fill_sample_form(*row, buffer, sizeof buffer);
        for (size_t done = 0; done < sizeof buffer;) {
            const ssize_t written = write(1, buffer + done, sizeof buffer - done);
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                return errno == EPIPE ? 0 : 1;
            done += static_cast<size_t>(written);
        }
    }
}
