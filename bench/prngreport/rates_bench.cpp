// The rates column read several streams at a time beside one at a time: for
// each number of streams at once, the wall time of the column and each
// generator's median rate as a share of its rate read alone, in turns within
// each round so that the machine's load falls on every arrangement alike.
// A rate read beside others is honest while that share stays near 1; the
// report reads streams_at_once(processors) at a time, marked "(chosen)".
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "bench/bench_figures.h"
#include "generators/generator_table.h"
#include "prngreport/columns/stream_columns.h"
#include "prngreport/process/processors.h"

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: rates_bench SAMPLESTREAM [rounds (3) [epochs (3)]]\n");
        return 2;
    }
    const std::string samplestream = argv[1];
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    const unsigned epochs = argc > 3 ? static_cast<unsigned>(std::max(1, std::atoi(argv[3]))) : 3;
    std::vector<const generator_row*> rows;
    for (const generator_row& row : generator_table)
        rows.push_back(&row);
    const unsigned processors = processors_available();
    const unsigned chosen = streams_at_once(processors);
    std::vector<unsigned> arrangements{1, 2, 4, chosen, static_cast<unsigned>(rows.size()), processors};
    std::sort(arrangements.begin(), arrangements.end());
    arrangements.erase(std::unique(arrangements.begin(), arrangements.end()), arrangements.end());

    // By arrangement: the wall times of its rounds, and by row the rates of
    // every epoch of every round.
    std::map<unsigned, std::vector<double>> walls;
    std::map<unsigned, std::vector<std::vector<double>>> rates;
    for (int round = 1; round <= rounds; ++round) {
        std::fprintf(stderr, "round %d of %d\n", round, rounds);
        for (const unsigned at_once : arrangements) {
            std::vector<generator_report> generators = records_of(rows);
            const auto start = bench_clock::now();
            measure_streams(generators, samplestream, epochs, "", deadlines{}, at_once);
            walls[at_once].push_back(seconds_since(start));
            rates[at_once].resize(rows.size());
            for (size_t i = 0; i < rows.size(); ++i)
                for (const double rate : generators[i].rate.figures)
                    rates[at_once][i].push_back(rate);
        }
    }

    std::printf("rates of %zu generators, %u epochs of %zu MiB, %d rounds, %u processors; load %s\n", rows.size(),
                epochs, rate_bytes >> 20, rounds, processors, load_average().c_str());
    std::printf("%-17s", "at once");
    for (const unsigned at_once : arrangements)
        std::printf(" %8u", at_once);
    std::printf("\n%-17s", "wall s (median)");
    for (const unsigned at_once : arrangements)
        std::printf(" %8.2f", spread_of(walls[at_once]).median);
    std::printf("\n%-17s", "wall / alone");
    for (const unsigned at_once : arrangements)
        std::printf(" %8.3f", spread_of(walls[at_once]).median / spread_of(walls[1]).median);
    std::printf("\nmedian rate as a share of the rate read alone:\n");
    std::map<unsigned, std::vector<double>> shares;
    for (size_t i = 0; i < rows.size(); ++i) {
        std::printf("%-17s", rows[i]->name);
        const double alone = spread_of(rates[1][i]).median;
        for (const unsigned at_once : arrangements) {
            const double share = rates[at_once][i].empty() ? 0 : spread_of(rates[at_once][i]).median / alone;
            shares[at_once].push_back(share);
            std::printf(" %8.3f", share);
        }
        std::printf("\n");
    }
    std::printf("%-17s", "least share");
    for (const unsigned at_once : arrangements)
        std::printf(" %8.3f", *std::min_element(shares[at_once].begin(), shares[at_once].end()));
    std::printf("\nthe report reads %u at once (chosen): least share %.3f, wall %.3f of reading alone\n", chosen,
                *std::min_element(shares[chosen].begin(), shares[chosen].end()),
                spread_of(walls[chosen]).median / spread_of(walls[1]).median);
    return 0;
}
