// Each test's rate on one core: every test of the battery, for each layout
// of words, reading the same 256 MiB of ideal bytes in 1 MiB blocks, as a
// run hands them out, beside
// the floor of summing those bytes (what reading them alone costs), in
// rounds so that the machine's load falls on all alike. The rate is given in
// the thread's processor time, which a shared machine's load leaves alone,
// and beside it in wall time. Goal: each test at least 1 GB/s (10^9 bytes a
// second) of processor time.
// Usage: test_speed [rounds (3) [word bits... (8 16 32 64)]]
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "bench/bench_figures.h"
#include "stream_tests/all_tests.h"
#include "stream_tests/tests/ideal_stream.h"

namespace {

constexpr size_t total = size_t{256} << 20;
constexpr size_t block = size_t{1} << 20;
volatile uint64_t kept;

double thread_seconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The rates of one reading of the bytes, in processor and in wall time.
struct rates_of {
    std::vector<double> cpu, wall;
};

template <class Read> void time_it(rates_of& into, Read read)
{
    const auto start = bench_clock::now();
    const double cpu_start = thread_seconds();
    read();
    const double cpu = thread_seconds() - cpu_start;
    into.wall.push_back(total / seconds_since(start) / 1e9);
    into.cpu.push_back(total / cpu / 1e9);
}

}  // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 3;
    std::vector<int> layouts;
    for (int i = 2; i < argc; ++i)
        layouts.push_back(std::atoi(argv[i]));
    if (layouts.empty())
        layouts = {8, 16, 32, 64};
    const std::vector<uint8_t> bytes = ideal_stream{1}.bytes(total);
    const std::string floor_name = "(floor: summing the bytes)";
    std::vector<std::string> names;
    std::map<std::string, rates_of> rates;
    for (int round = 0; round < rounds; ++round) {
        time_it(rates[floor_name], [&] {
            uint64_t sum = 0;
            for (size_t at = 0; at < total; ++at)
                sum += bytes[at];
            kept = sum;
        });
        for (int word_bits : layouts) {
            stream_tests tests = make_stream_tests({word_bits});
            for (size_t t = 0; t < tests.size(); ++t) {
                std::vector<test_result> out;
                rates_of taken;
                time_it(taken, [&] {
                    for (size_t at = 0; at < total; at += block)
                        tests[t]->read(bytes.data() + at, block);
                });
                tests[t]->results(out);
                std::string name = std::to_string(word_bits) + "-bit words, test " + std::to_string(t);
                for (size_t r = 0; r < out.size() && r < 3; ++r)
                    name += (r == 0 ? ": " : ", ") + out[r].name;
                if (out.size() > 3)
                    name += ", ...";
                if (round == 0)
                    names.push_back(name);
                rates[name].cpu.push_back(taken.cpu[0]);
                rates[name].wall.push_back(taken.wall[0]);
            }
        }
    }
    std::printf("load %s; GB/s on one core in processor time, median of %d rounds (least to greatest); "
                "wall time's median; processor time's against the floor's\n",
                load_average().c_str(), rounds);
    const spread floor = spread_of(rates[floor_name].cpu);
    std::printf("  %-78s %6.2f (%.2f to %.2f), wall %.2f\n", floor_name.c_str(), floor.median, floor.least,
                floor.greatest, spread_of(rates[floor_name].wall).median);
    bool all = true;
    double slowest = 1e300;
    for (const std::string& name : names) {
        const spread cpu = spread_of(rates[name].cpu);
        const spread wall = spread_of(rates[name].wall);
        all = all && cpu.median >= 1;
        slowest = std::min(slowest, cpu.median);
        std::printf("  %-78s %6.2f (%.2f to %.2f), wall %.2f, %.2f of the floor\n", name.c_str(), cpu.median, cpu.least,
                    cpu.greatest, wall.median, cpu.median / floor.median);
    }
    std::printf("slowest test %.2f GB/s; every test at least 1 GB/s in processor time: %s\n", slowest,
                all ? "met" : "missed");
    return 0;
}
