#pragma once
// The floor that the viewer's pass rate is held against: the same points of
// tesk_nrandom drawn through the same toolkit, one after the other, with no
// polling and no reading of the client size in between.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

// Reads "bare_plot POINTS WIDTH HEIGHT"; false (after a usage line) when the
// arguments are not three positive numbers.
inline bool read_bare_arguments(int argc, char** argv, uint32_t* points, uint32_t* width, uint32_t* height)
{
    uint32_t* values[] = {points, width, height};
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s POINTS CLIENT-WIDTH CLIENT-HEIGHT\n", argv[0]);
        return false;
    }
    for (int i = 0; i < 3; ++i) {
        char* end = nullptr;
        const unsigned long value = std::strtoul(argv[i + 1], &end, 10);
        if (*end != '\0' || value == 0 || value > 0xFFFFFFFFul) {
            std::fprintf(stderr, "%s: not a positive number: %s\n", argv[0], argv[i + 1]);
            return false;
        }
        *values[i] = static_cast<uint32_t>(value);
    }
    return true;
}

// What the bench script reads: the time the points took once they are all
// on the screen.
inline void report_bare_plot(uint32_t points, double seconds)
{
    std::printf("points %u seconds %.6f\n", points, seconds);
    std::fflush(stdout);
}
