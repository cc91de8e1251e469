// Each test of the weights and of the walk reading one buffer of ideal
// bytes, beside the floor of reading the same buffer with nothing but a sum
// of its 64-bit words, in rounds: every test and the floor in each round, so
// that the load of a shared machine falls on them alike, and the ratio to
// the floor taken within the round. The goal: each test reads at least
// 1 GB/s on one core.
// Arguments: [rounds [megabytes]]   (default 5 rounds of 64 MB)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "stream_tests/tests/ideal_stream.h"
#include "stream_tests/weight_walk_tests.h"
#include "timing/spread.h"

namespace {

using bench_clock = std::chrono::steady_clock;

constexpr size_t block_bytes = 65536;

double seconds_since(bench_clock::time_point start)
{
    return std::chrono::duration<double>(bench_clock::now() - start).count();
}

volatile uint64_t kept;

double floor_rate(const std::vector<uint8_t>& bytes)
{
    const auto start = bench_clock::now();
    uint64_t sum = 0;
    for (size_t at = 0; at + 8 <= bytes.size(); at += 8) {
        uint64_t word;
        std::memcpy(&word, &bytes[at], 8);
        sum += word;
    }
    kept = sum;
    return static_cast<double>(bytes.size()) / seconds_since(start);
}

double test_rate(stream_test& test, const std::vector<uint8_t>& bytes)
{
    const auto start = bench_clock::now();
    for (size_t at = 0; at < bytes.size(); at += block_bytes)
        test.read(bytes.data() + at, std::min(block_bytes, bytes.size() - at));
    return static_cast<double>(bytes.size()) / seconds_since(start);
}

}  // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const size_t megabytes = argc > 2 ? std::max(1, std::atoi(argv[2])) : 64;
    const std::vector<uint8_t> bytes = ideal_stream{2026}.bytes(megabytes * 1000000);
    std::printf("weights and walk: %d rounds of %zu MB; goal: each test >= 1000 MB/s on one core\n", rounds, megabytes);
    for (int word_bits : {8, 32}) {
        std::vector<std::string> names;
        std::vector<std::vector<double>> rates, ratios;
        std::vector<double> floors;
        for (int round = 0; round < rounds; ++round) {
            stream_tests tests;
            add_weight_walk_tests({word_bits}, tests);
            rates.resize(tests.size());
            ratios.resize(tests.size());
            const double floor = floor_rate(bytes);
            floors.push_back(floor);
            for (size_t t = 0; t < tests.size(); ++t) {
                const double rate = test_rate(*tests[t], bytes);
                rates[t].push_back(rate);
                ratios[t].push_back(rate / floor);
                if (round == 0) {
                    std::vector<test_result> results;
                    tests[t]->results(results);
                    names.push_back(results.empty() ? "?" : results.front().name);
                }
            }
        }
        const spread floor = spread_of(floors);
        std::printf("\n%d-bit words; floor (a sum of the words) %.0f MB/s (%.0f .. %.0f)\n", word_bits,
                    floor.median / 1e6, floor.least / 1e6, floor.greatest / 1e6);
        std::printf("  %-28s %8s %17s %18s\n", "test (its first result)", "MB/s", "least .. greatest", "of the floor");
        for (size_t t = 0; t < names.size(); ++t) {
            const spread rate = spread_of(rates[t]);
            const spread ratio = spread_of(ratios[t]);
            std::printf("  %-28s %8.0f %8.0f .. %-6.0f %6.3f (%.3f .. %.3f) %s\n", names[t].c_str(), rate.median / 1e6,
                        rate.least / 1e6, rate.greatest / 1e6, ratio.median, ratio.least, ratio.greatest,
                        rate.median >= 1e9 ? "meets" : "MISSES");
        }
    }
    std::printf("\nA spread wider than a tenth of the median says the machine was busy: run again.\n");
}
