// What a --stream row's battery costs beside the same generator built in, on
// equal work: the brief battery's tests on the same bytes, fed once as the
// built-in row's sample form is fed (samplestream straight into dieharder)
// and once as a --stream row is ('samplestream NAME' run by /bin/sh -c, its
// bytes relayed and counted by the report). The other columns differ in kind
// (a stream row has no cost column, and its picture reads the command's
// bytes), so only the battery is compared. In turns within each round, so
// that the machine's load falls on both alike. The goal: the stream's wall
// time at most 1.1 times the built-in row's (median of the ratios).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/bench_figures.h"
#include "generators/find_generator.h"
#include "prngreport/engines/dieharder/dieharder.h"
#include "prngreport/process/processors.h"

namespace {

constexpr double goal = 1.1;

double battery_seconds(const stream_source& source, unsigned jobs, stream_outcome& outcome)
{
    const auto start = bench_clock::now();
    run_battery({source}, {&outcome}, engine_run_of(battery_choice::brief, jobs, deadlines{}));
    return seconds_since(start);
}

std::string shell_quoted(const std::string& word)
{
    std::string quoted = "'";
    for (const char c : word)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: stream_row_bench SAMPLESTREAM [rounds (5) [NAME (tesk_nrandom)]]\n");
        return 2;
    }
    if (!dieharder_available()) {
        std::fprintf(stderr, "stream_row_bench: no dieharder on PATH; scripts/install-packages installs it\n");
        return 1;
    }
    const std::string samplestream = argv[1];
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    const generator_row* row = find_generator(argc > 3 ? argv[3] : "tesk_nrandom");
    if (row == nullptr) {
        std::fprintf(stderr, "stream_row_bench: no generator %s\n", argv[3]);
        return 2;
    }
    const unsigned jobs = processors_available();
    const stream_source built_in = samplestream_source(samplestream, *row, false);
    const stream_source as_stream = command_source("x", shell_quoted(samplestream) + " " + row->name);

    const std::string load_before = load_average();
    std::vector<double> built_in_walls, stream_walls, ratios;
    bool same_verdicts = true;
    for (int round = 0; round < rounds; ++round) {
        stream_outcome first_stream, second_stream;
        const double built_in_wall = battery_seconds(built_in, jobs, first_stream);
        const double stream_wall = battery_seconds(as_stream, jobs, second_stream);
        const engine_result& first = dieharder_result_of(first_stream);
        const engine_result& second = dieharder_result_of(second_stream);
        if (!first.problem.empty() || !second.problem.empty()) {
            std::fprintf(stderr, "stream_row_bench: %s\n", (first.problem.empty() ? second : first).problem.c_str());
            return 1;
        }
        same_verdicts = same_verdicts && first.judged == second.judged && first.tests.size() == second.tests.size();
        built_in_walls.push_back(built_in_wall);
        stream_walls.push_back(stream_wall);
        ratios.push_back(stream_wall / built_in_wall);
        std::printf("round %d: built in %.2f s, as a stream %.2f s, ratio %.3f\n", round + 1, built_in_wall,
                    stream_wall, ratios.back());
    }
    const spread ratio = spread_of(ratios);
    std::printf("\n%s, the brief battery's tests on its sample form, %u jobs; load %s before, %s after\n", row->name,
                jobs, load_before.c_str(), load_average().c_str());
    std::printf("built in %.2f s, as a stream %.2f s (medians over %d rounds)%s\n", spread_of(built_in_walls).median,
                spread_of(stream_walls).median, rounds,
                same_verdicts ? "" : "; the verdicts differ, though both read the same bytes");
    std::printf("stream/built in: median %.3f (%.3f to %.3f) (goal <= %.1f): %s\n", ratio.median, ratio.least,
                ratio.greatest, goal, ratio.median <= goal ? "met" : "missed");
    return 0;
}
