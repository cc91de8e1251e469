// The pixels that the viewer sets for one part of a generator's points, as
// a plain PBM picture on standard output (1 black): what the GUI tests hold
// the screen against.
//   viewer_points NAME WIDTH HEIGHT lead-in|cycle
// lead-in: the points from the generator's state at load that come before
// its cycle; cycle: the points of one pass through the cycle, which come
// back for ever after. Each is plotted into a WIDTH by HEIGHT area by the
// viewer's own rule.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "generators/find_generator.h"
#include "generators/plot_rule.h"

// Beyond this the picture's points would take longer to draw than any test
// can wait for.
constexpr uint64_t most_points = uint64_t{1} << 26;

static bool read_side(const char* text, int32_t* side)
{
    char* end = nullptr;
    const unsigned long value = std::strtoul(text, &end, 10);
    *side = static_cast<int32_t>(value);
    return *text >= '1' && *text <= '9' && *end == '\0' && value <= 65535;
}

int main(int argc, char** argv)
{
    const generator_row* row = argc == 5 ? find_generator(argv[1]) : nullptr;
    int32_t width, height;
    if (row == nullptr || row->ranged == nullptr || !read_side(argv[2], &width) || !read_side(argv[3], &height) ||
        (std::strcmp(argv[4], "lead-in") != 0 && std::strcmp(argv[4], "cycle") != 0)) {
        std::fprintf(stderr, "usage: viewer_points NAME WIDTH HEIGHT lead-in|cycle\n");
        return 2;
    }
    // A point takes two calls: the first point wholly in the cycle is the
    // one whose first call comes after the pre-period. Pairs of calls keep
    // step with an even cycle; an odd one takes two passes to repeat a point.
    const uint64_t lead_in = (row->pre_period + 1) / 2;
    const uint64_t cycle = row->period % 2 == 0 ? row->period / 2 : row->period;
    const bool want_cycle = argv[4][0] == 'c';
    const uint64_t first = want_cycle ? lead_in : 0, count = want_cycle ? cycle : lead_in;
    if (row->period == 0 || first + count > most_points) {
        std::fprintf(stderr, "viewer_points: %s has no %s short enough to draw\n", row->name, argv[4]);
        return 1;
    }
    std::vector<char> pixels(static_cast<size_t>(width) * static_cast<size_t>(height), '0');
    uint32_t x, y;
    for (uint64_t i = 0; i < first; ++i)
        next_point(*row, width, height, &x, &y);
    for (uint64_t i = 0; i < count; ++i) {
        next_point(*row, width, height, &x, &y);
        pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + x] = '1';
    }
    std::printf("P1\n%d %d\n", width, height);
    for (int32_t line = 0; line < height; ++line) {
        std::fwrite(&pixels[static_cast<size_t>(line) * static_cast<size_t>(width)], 1, static_cast<size_t>(width),
                    stdout);
        std::putchar('\n');
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}
