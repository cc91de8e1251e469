// Each test's rate on one core: every test of the battery reading the same
// 256 MiB of ideal bytes in 1 MiB blocks, as a run hands them out, beside
// the floor of summing those bytes (what reading them alone costs), in
// rounds so that the machine's load falls on all alike. Goal: each test at
// least 1 GB/s (10^9 bytes a second).
// Usage: test_speed [rounds (3)]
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

}  // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 3;
    const std::vector<uint8_t> bytes = ideal_stream{1}.bytes(total);
    std::vector<std::string> names;
    std::map<std::string, std::vector<double>> rates;
    for (int round = 0; round < rounds; ++round) {
        auto start = bench_clock::now();
        uint64_t sum = 0;
        for (size_t at = 0; at < total; ++at)
            sum += bytes[at];
        kept = sum;
        rates["(floor: summing the bytes)"].push_back(total / seconds_since(start) / 1e9);
        stream_tests tests = make_stream_tests({8});
        for (size_t t = 0; t < tests.size(); ++t) {
            start = bench_clock::now();
            for (size_t at = 0; at < total; at += block)
                tests[t]->read(bytes.data() + at, block);
            const double rate = total / seconds_since(start) / 1e9;
            std::vector<test_result> out;
            tests[t]->results(out);
            std::string name = "test " + std::to_string(t);
            for (size_t r = 0; r < out.size(); ++r)
                name += (r == 0 ? ": " : ", ") + out[r].name;
            if (round == 0)
                names.push_back(name);
            rates[name].push_back(rate);
        }
    }
    std::printf("load %s; GB/s on one core, median of %d rounds (least to greatest)\n", load_average().c_str(), rounds);
    const spread floor = spread_of(rates["(floor: summing the bytes)"]);
    std::printf("  %-60s %6.2f (%.2f to %.2f)\n", "(floor: summing the bytes)", floor.median, floor.least, floor.greatest);
    bool all = true;
    for (const std::string& name : names) {
        const spread figures = spread_of(rates[name]);
        all = all && figures.median >= 1;
        std::printf("  %-60s %6.2f (%.2f to %.2f), %.2f of the floor\n", name.c_str(), figures.median, figures.least,
                    figures.greatest, figures.median / floor.median);
    }
    std::printf("every test at least 1 GB/s: %s\n", all ? "met" : "missed");
    return 0;
}
