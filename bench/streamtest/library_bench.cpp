// libstreamtest in the caller's process beside the program fed by a pipe:
// 1 GiB of xoshiro256** (seed 1) tested every length through the C++ API,
// and the same bytes from streamtest_ideal_writer into streamtest --word 64,
// in turns so that the machine's load falls on both alike. The two must give
// the same JSON object; goal: the library at least as fast (ratio of times
// at most 1), as it draws the words where the tests read them.
// Usage: streamtest_library_bench STREAMTEST IDEAL_WRITER [rounds (3) [MiB (1024)]]
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/bench_figures.h"
#include "bench/stream_tests/xoshiro256.h"
#include "streamtest.hpp"

namespace {

struct xoshiro_bits {
    using result_type = uint64_t;
    static constexpr uint64_t min() { return 0; }
    static constexpr uint64_t max() { return ~uint64_t{0}; }
    uint64_t operator()() { return generator.next(); }
    xoshiro256_star_star generator{1};
};

std::string piped_json(const std::string& command)
{
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return out;
    char buffer[1 << 16];
    for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        out.append(buffer, got);
    pclose(pipe);
    return out;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fputs("usage: streamtest_library_bench STREAMTEST IDEAL_WRITER [rounds [MiB]]\n", stderr);
        return 2;
    }
    const int rounds = argc > 3 ? std::atoi(argv[3]) : 3;
    const uint64_t mib = argc > 4 ? std::strtoull(argv[4], nullptr, 10) : 1024;
    const std::string command = std::string("'") + argv[2] + "' 1 | '" + argv[1] + "' --word 64 --to " +
                                std::to_string(mib) + "MiB --keep-going --json";
    std::vector<double> library, program, ratio;
    bool alike = true;
    for (int round = 0; round < rounds; ++round) {
        const auto start = bench_clock::now();
        const std::string from_pipe = piped_json(command);
        program.push_back(seconds_since(start));

        const auto in_process = bench_clock::now();
        xoshiro_bits generator;
        streamtest::options settings;
        settings.to = mib << 20;
        settings.keep_going = true;
        settings.name = "standard input";
        const streamtest::report found = streamtest::test_generator(generator, settings);
        library.push_back(seconds_since(in_process));
        ratio.push_back(library.back() / program.back());
        alike = alike && found.json == from_pipe;
        std::printf("round %d: library %.2f s, streamtest on a pipe %.2f s, ratio %.2f (%s)\n", round + 1,
                    library.back(), program.back(), ratio.back(), found.verdict.c_str());
    }
    const spread each = spread_of(ratio);
    std::printf("%llu MiB of xoshiro256**, %d rounds, load %s: library / pipe %.2f (%.2f to %.2f); goal <= 1: %s\n",
                static_cast<unsigned long long>(mib), rounds, load_average().c_str(), each.median, each.least,
                each.greatest, each.median <= 1 ? "met" : "missed");
    std::printf("the same JSON object in every round: %s\n", alike ? "yes" : "NO");
    return alike ? 0 : 1;
}
