// What streamtest costs as an engine of the default report: every stream of
// the eleven rows (sample and full form) to 1 GiB, each in a child forked
// from the report and run side by side on the processors as the report
// runs them, beside the bare `streamtest NAME --form F --to 1GiB` runs of
// the same streams, as many at once with the same threads each. In turns
// within each round, so that the machine's load falls on both alike. The
// goal: the engine's wall time at most 1.1 times the bare runs' (median of
// the ratios); the child's record and the judging cost next to nothing.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "bench/bench_figures.h"
#include "prngreport/engines/dieharder/dieharder.h"
#include "prngreport/engines/run_engines.h"
#include "prngreport/process/processors.h"

namespace {

constexpr double goal = 1.1;
constexpr uint64_t to = uint64_t{1} << 30;

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: engine_cost_bench STREAMTEST SAMPLESTREAM [rounds (3)]\n");
        return 2;
    }
    const std::string streamtest = argv[1];
    const std::string samplestream = argv[2];
    const int rounds = argc > 3 ? std::atoi(argv[3]) : 3;
    const unsigned jobs = processors_available();

    std::vector<const generator_row*> rows;
    for (const generator_row& row : generator_table)
        rows.push_back(&row);
    const std::vector<generator_report> generators = records_of(rows);
    const report_streams streams = streams_to_test(generators, samplestream);
    engine_setup setup;
    setup.battery = battery_choice::none;
    setup.to = to;
    setup.jobs = jobs;
    std::string why;
    const std::vector<engine_job> work = engine_jobs(streams.sources, setup, why);
    // The bare runs: one line each, as many at once as the report runs.
    const std::string list = "/tmp/engine_cost_bench." + std::to_string(getpid());
    if (FILE* out = std::fopen(list.c_str(), "w")) {
        for (const engine_job& job : work)
            std::fprintf(out, "%s %s --form %s --to %llu --jobs %u\n", streamtest.c_str(), job.source.row->name,
                         job.source.full_form ? "full" : "sample", static_cast<unsigned long long>(to), job.threads);
        std::fclose(out);
    }
    const std::string bare_command =
        "xargs -P " + std::to_string(jobs) + " -L 1 sh -c '\"$0\" \"$@\" >/dev/null' < " + list;

    std::printf("%zu streams to %llu bytes, %u at once, %u streamtest threads each\n", work.size(),
                static_cast<unsigned long long>(to), jobs, work.front().threads);
    std::vector<double> ratios;
    for (int round = 1; round <= rounds; ++round) {
        std::vector<generator_report> engine_generators = generators;
        auto start = bench_clock::now();
        engine_run run;
        run.setup = setup;
        run_phase("engines", engine_generators, samplestream, run);
        const double engine = seconds_since(start);
        start = bench_clock::now();
        if (std::system(bare_command.c_str()) != 0) {
            std::fprintf(stderr, "a bare run failed\n");
            return 1;
        }
        const double bare = seconds_since(start);
        ratios.push_back(engine / bare);
        std::printf("round %d: engine %.2f s, bare runs %.2f s, ratio %.3f\n", round, engine, bare, engine / bare);
    }
    const spread figures = spread_of(ratios);
    std::printf("ratio: median %.3f (%.3f to %.3f over %d rounds, load %s); goal at most %.1f: %s\n", figures.median,
                figures.least, figures.greatest, rounds, load_average().c_str(), goal,
                figures.median <= goal ? "met" : "NOT met");
    std::remove(list.c_str());
    return 0;
}
