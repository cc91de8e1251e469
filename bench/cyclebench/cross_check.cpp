// Cross-checks cyclebench's figures against an independent harness (Google
// Benchmark) that calls the same library routines with range 256. Rounds
// alternate one whole cyclebench run with one harness pass, so that both see
// the same load; the table gives medians over the rounds and their spreads.
//
//   cyclebench_cross_check CYCLEBENCH [rounds]   (at least 3, default 5)
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "bench/bench_figures.h"
#include "cyclebench_run.h"
#include "generators/generator_table.h"
#include "platform/cycle_counter.h"
#include "timing/time_generator.h"

namespace {

const char* const empty_name = "(harness loop)";

// A direct call of the row's routine on every iteration, result kept.
template <uint32_t index> void call_generator(benchmark::State& state)
{
    constexpr generator_row row = generator_table[index];
    for (auto _ : state) {
        if constexpr (is_raw(row))
            benchmark::DoNotOptimize(row.raw());
        else
            benchmark::DoNotOptimize(row.ranged(benchmark_range));
    }
}

// The harness's own loop, subtracted from every generator's time.
void empty_iteration(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::ClobberMemory();
}

template <uint32_t... index> void register_generators(std::integer_sequence<uint32_t, index...>)
{
    ((generator_table[index].benchmarked
          ? void(benchmark::RegisterBenchmark(generator_table[index].name, call_generator<index>)->MinTime(0.2))
          : void()),
     ...);
}

// Keeps the nanoseconds per iteration of every run, and shows nothing.
class collecting_reporter : public benchmark::BenchmarkReporter {
public:
    std::map<std::string, std::vector<double>> nanoseconds;
    bool ReportContext(const Context&) override { return true; }
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred && run.iterations > 0)
                nanoseconds[run.run_name.function_name].push_back(run.real_accumulated_time * 1e9 /
                                                                  static_cast<double>(run.iterations));
    }
};

// A row no round measured has neither.
double median(const std::vector<double>& values)
{
    return values.empty() ? NAN : spread_of(values).median;
}

double range_of(const std::vector<double>& values)
{
    if (values.empty())
        return NAN;
    const auto figures = spread_of(values);
    return figures.greatest - figures.least;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s CYCLEBENCH [rounds]\n", argv[0]);
        return 2;
    }
    const std::string program = argv[1];
    // A spread needs rounds to be seen: with fewer than three it says little.
    const int rounds = argc > 2 ? std::max(3, std::atoi(argv[2])) : 5;
    int no_arguments = 1;
    benchmark::Initialize(&no_arguments, argv);
    benchmark::RegisterBenchmark(empty_name, empty_iteration)->MinTime(0.2);
    register_generators(std::make_integer_sequence<uint32_t, generator_count>{});

    const std::string load_before = load_average();
    // Time-stamp ticks per nanosecond over the whole check.
    const auto clock_start = std::chrono::steady_clock::now();
    const uint64_t ticks_start = read_cycle_counter();

    std::map<std::string, std::vector<double>> cyclebench_figures;
    std::vector<double> run_seconds;
    collecting_reporter harness;
    for (int round = 0; round < rounds; ++round) {
        const cyclebench_run run = run_cyclebench(program);
        if (run.exit_code != 0) {
            std::fprintf(stderr, "error: %s ended with %d in round %d\n", program.c_str(), run.exit_code, round + 1);
            return 1;
        }
        run_seconds.push_back(run.seconds);
        for (const auto& [name, figure] : run.figures)
            cyclebench_figures[name].push_back(static_cast<double>(figure));
        benchmark::RunSpecifiedBenchmarks(&harness);
    }

    const uint64_t ticks = read_cycle_counter() - ticks_start;
    const double elapsed_ns =
        std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - clock_start).count();
    const double ticks_per_ns = static_cast<double>(ticks) / elapsed_ns;
    const std::vector<double> empty_ns = harness.nanoseconds[empty_name];

    std::printf("cyclebench against Google Benchmark, range 256, %d rounds; time-stamp counter %.3f GHz\n", rounds,
                ticks_per_ns);
    std::printf("load average before %s, after %s\n\n", load_before.c_str(), load_average().c_str());
    std::printf("%-18s %10s %7s %10s %7s %7s  %-8s %s\n", "generator", "cyclebench", "spread", "harness", "spread",
                "diff", "within", "cyclebench by round");
    int within_rows = 0, unstable_rows = 0, other_rows = 0;
    for (const generator_row& row : generator_table) {
        if (!row.benchmarked)
            continue;
        const std::vector<double>& ours = cyclebench_figures[row.name];
        const std::vector<double>& theirs_ns = harness.nanoseconds[row.name];
        if (ours.size() != static_cast<size_t>(rounds) || theirs_ns.size() != empty_ns.size() || theirs_ns.empty()) {
            std::printf("%-18s missing figures\n", row.name);
            ++other_rows;
            continue;
        }
        // Each pass's own loop cost comes off that pass's time.
        std::vector<double> theirs;
        for (size_t i = 0; i < theirs_ns.size(); ++i)
            theirs.push_back((theirs_ns[i] - empty_ns[i]) * ticks_per_ns);
        const double difference = median(ours) - median(theirs);
        // A difference means something only when neither side wanders by
        // more than the tolerance over the rounds.
        const bool stable = range_of(ours) <= 1 && range_of(theirs) <= 1;
        const bool within = stable && std::fabs(difference) <= 1;
        const char* verdict = within ? "yes" : stable ? "NO" : "unstable";
        if (within)
            ++within_rows;
        else if (stable)
            ++other_rows;
        else
            ++unstable_rows;
        std::string by_round;
        for (const double figure : ours)
            by_round += std::to_string(static_cast<long>(figure)) + " ";
        std::printf("%-18s %10.0f %7.0f %10.2f %7.2f %+7.2f  %-8s %s\n", row.name, median(ours), range_of(ours),
                    median(theirs), range_of(theirs), difference, verdict, by_round.c_str());
    }
    std::printf("%-18s %10s %7s %10.2f %7.2f   (subtracted above)\n", "harness loop", "", "",
                median(empty_ns) * ticks_per_ns, range_of(empty_ns) * ticks_per_ns);
    std::printf("\ncyclebench whole run, standard input at its end: median %.3f s, spread %.3f s\n",
                median(run_seconds), range_of(run_seconds));
    std::printf("medians over the rounds, spreads max - min; the harness net of its own loop;\n"
                "within: the difference, cyclebench's spread and the harness's spread all at most 1 cycle\n");
    if (unstable_rows == 0 && other_rows == 0)
        std::printf("every row within 1 cycle\n");
    else
        std::printf("%d rows within, %d unstable (a spread above 1 cycle: rerun on a quieter machine), "
                    "%d differ or lack figures\n",
                    within_rows, unstable_rows, other_rows);
    return 0;
}
