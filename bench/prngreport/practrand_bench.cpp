// What RNG_test's arguments cost and find: the report's own choice beside
// the alternatives it was chosen from, on weak generators and a good one,
// in turns within each round so that the machine's load falls on all alike.
// For each: the run's wall and processor seconds (RNG_test's and
// samplestream's together), its wall seconds per GiB tested, and the length
// at which the stream fails.
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "bench/bench_figures.h"
#include "prngreport/engines/practrand.h"
#include "prngreport/process/find_program.h"
#include "prngreport/process/pipeline.h"

namespace {

constexpr double gib = double(uint64_t{1} << 30);

struct stream_case {
    const char* name;
    const char* form;
    int word_bits;
};

const stream_case streams[] = {
    {"fixed_nrandom", "sample", 8},  // fails late under the core set
    {"crt_rand", "full", 32},        // fails at 1 MiB with the extra foldings only
    {"csp_rand", "full", 32},        // passes: the longest job of a report
};

// The options in place of the report's own, between the word width and
// the lengths; the report's own first.
struct choice {
    const char* label;
    std::vector<std::string> options;  // empty for the report's own
};

const std::vector<choice> choices = {
    {"report's own", {}},
    {"core set (-te 0)", {"-multithreaded"}},
    {"-te 1, one thread", {"-te", "1"}},
    {"-tf 2 -te 1", {"-tf", "2", "-te", "1", "-multithreaded"}},
};

double children_cpu_seconds()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

struct run_figures {
    double wall = 0, cpu = 0;
    engine_result result;
};

run_figures run_one(const std::string& rng_test, const std::string& samplestream, const stream_case& stream,
                    const choice& chosen, uint64_t to)
{
    std::vector<std::string> own = practrand_arguments(stream.word_bits, to);
    std::vector<std::string> test = {rng_test};
    if (chosen.options.empty()) {
        test.insert(test.end(), own.begin(), own.end());
    } else {
        test.push_back(own.front());
        test.insert(test.end(), chosen.options.begin(), chosen.options.end());
        test.insert(test.end(), own.end() - 4, own.end());
    }
    const std::vector<pipeline_command> commands = {{{samplestream, stream.name, "--form", stream.form}, false},
                                                    {test, false}};
    const double cpu_before = children_cpu_seconds();
    const auto start = bench_clock::now();
    const pipeline_run run = run_pipeline(commands);
    run_figures figures;
    figures.wall = seconds_since(start);
    figures.cpu = children_cpu_seconds() - cpu_before;
    figures.result = practrand_result(run.output, exited_cleanly(run.children.back()), to);
    return figures;
}

std::string said_length(std::optional<uint64_t> bytes)
{
    if (!bytes)
        return "-";
    return *bytes >= (uint64_t{1} << 30) ? std::to_string(*bytes >> 30) + " GiB"
                                         : std::to_string(*bytes >> 20) + " MiB";
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: practrand_bench SAMPLESTREAM [rounds (1) [MiB (1024)]]\n");
        return 2;
    }
    const std::string rng_test = find_program("RNG_test");
    if (rng_test.empty()) {
        std::printf("skipped: RNG_test is not on PATH (PractRand's test program, built by its user)\n");
        return 0;
    }
    const std::string samplestream = argv[1];
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 1;
    const uint64_t to = (argc > 3 ? std::max(1, std::atoi(argv[3])) : 1024) * (uint64_t{1} << 20);
    std::printf("RNG_test: %s; to %s; %d round(s); load %s\n", rng_test.c_str(), said_length(to).c_str(), rounds,
                load_average().c_str());
    std::string own;
    for (const std::string& word : practrand_arguments(8, to))
        own += " " + word;
    std::printf("the report's own arguments:%s\n\n", own.c_str());
    for (const stream_case& stream : streams) {
        std::printf("%s, %s form (stdin%d)\n", stream.name, stream.form, stream.word_bits);
        std::printf("  %-20s %8s %8s %10s %11s %10s  %s\n", "arguments", "wall s", "cpu s", "x own wall", "wall s/GiB",
                    "fails at", "verdict");
        std::vector<std::vector<run_figures>> runs(choices.size());
        for (int round = 0; round < rounds; ++round)
            for (size_t i = 0; i < choices.size(); ++i) {
                // Each round in another order, so that no choice always goes first.
                const size_t c = (i + size_t(round)) % choices.size();
                runs[c].push_back(run_one(rng_test, samplestream, stream, choices[c], to));
            }
        auto median_of = [&](size_t c, auto figure) {
            std::vector<double> values;
            for (const run_figures& run : runs[c])
                values.push_back(figure(run));
            return median(values);
        };
        auto wall = [](const run_figures& run) { return run.wall; };
        auto cpu = [](const run_figures& run) { return run.cpu; };
        auto wall_per_gib = [](const run_figures& run) {
            return run.wall / (double(std::max<uint64_t>(run.result.bytes_tested, 1)) / gib);
        };
        const double own_wall = median_of(0, wall);
        for (size_t c = 0; c < choices.size(); ++c) {
            const engine_result& last = runs[c].back().result;
            std::printf("  %-20s %8.1f %8.1f %10.2f %11.1f %10s  %s%s%s\n", choices[c].label, median_of(c, wall),
                        median_of(c, cpu), median_of(c, wall) / own_wall, median_of(c, wall_per_gib),
                        said_length(last.fails_at).c_str(), verdict_name(last.judged), last.problem.empty() ? "" : ": ",
                        last.problem.c_str());
        }
        std::printf("\n");
    }
    std::printf("Seconds are the whole run's, to the first failure or the end (RNG_test's and samplestream's\n"
                "processor time together); per GiB over the length tested, which short runs inflate.\n");
    return 0;
}
