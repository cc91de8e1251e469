// The battery of all eleven generators (or those named), brief unless full
// is asked for, as prngreport runs it, timed whole: its wall time, and its
// parallel efficiency, the processor time of the children (dieharder and
// the streams) over wall time times the jobs that could run at once (those
// given, at most the processors).
// Each round runs the same battery; the spread of the rounds says how far
// to trust one figure on a shared machine.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <sys/resource.h>
#include <vector>

#include "bench/bench_figures.h"
#include "generators/find_generator.h"
#include "prngreport/battery/battery.h"
#include "prngreport/battery/test_list.h"
#include "prngreport/process/processors.h"

namespace {

double processor_seconds_of_children()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    const auto seconds = [](const timeval& time) { return time.tv_sec + time.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

std::string verdicts(const stream_outcome& stream)
{
    if (stream.judged == verdict::error || stream.judged == verdict::not_run)
        return stream.problem;
    std::map<verdict, int> counts;
    for (const test_outcome& test : stream.tests)
        ++counts[test.judged];
    char text[64];
    std::snprintf(text, sizeof text, "%2d passed %2d suspect %2d failed", counts[verdict::passed],
                  counts[verdict::suspect], counts[verdict::failed]);
    return text;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: battery_bench STREAM_PROGRAM [rounds [jobs [brief|full [NAME...]]]]\n");
        return 2;
    }
    const std::string stream_program = argv[1];
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 1;
    const unsigned processors = processors_available();
    const unsigned jobs = argc > 3 ? static_cast<unsigned>(std::atoi(argv[3])) : processors;
    if (!dieharder_available()) {
        std::fprintf(stderr, "battery_bench: no dieharder on PATH; scripts/install-packages installs it\n");
        return 1;
    }
    // A job beyond the processors only waits for one.
    const unsigned slots = std::max(1u, std::min(jobs, processors));
    const battery_choice choice =
        argc > 4 && std::string(argv[4]) == "full" ? battery_choice::full : battery_choice::brief;
    std::vector<const generator_row*> rows;
    for (int i = 5; i < argc; ++i)
        if (const generator_row* row = find_generator(argv[i]))
            rows.push_back(row);
    if (rows.empty())
        for (const generator_row& row : generator_table)
            rows.push_back(&row);
    std::vector<generator_report> lines;

    std::vector<double> walls, efficiencies;
    for (int round = 0; round < rounds; ++round) {
        const double processor_before = processor_seconds_of_children();
        const auto start = bench_clock::now();
        lines = records_of(rows);
        run_batteries(lines, choice, jobs, stream_program, deadlines{});
        const double wall = seconds_since(start);
        const double processor = processor_seconds_of_children() - processor_before;
        walls.push_back(wall);
        efficiencies.push_back(processor / (wall * slots));
        std::printf("round %d: %.1f s wall, %.1f s of processor time in the children, efficiency %.2f\n",
                    round + 1, wall, processor, efficiencies.back());
    }

    const dieharder_listing listing = list_dieharder(deadlines{}.query());
    const std::string version = listing.version;
    std::printf("\ndieharder %s, %u processors, %u jobs, stream program %s\n", version.c_str(),
                processors, jobs, stream_program.c_str());
    std::printf("%-18s %-28s %s\n", "generator", "sample form", "full form");
    for (const generator_report& line : lines)
        std::printf("%-18s %-28s %s\n", line.row->name, verdicts(line.battery.sample).c_str(),
                    verdicts(line.battery.full).c_str());
    const spread wall = spread_of(walls), efficiency = spread_of(efficiencies);
    const bool full = choice == battery_choice::full;
    std::printf("\nwall time   median %.1f s (%.1f to %.1f over %d rounds)", wall.median, wall.least, wall.greatest,
                rounds);
    if (full)
        std::printf("\n");
    else
        std::printf("; goal at most 60 s: %s\n", wall.median <= 60 ? "met" : "missed");
    const double efficiency_goal = full ? 0.8 : 0.7;
    std::printf("efficiency  median %.2f (%.2f to %.2f) of %u jobs at once; goal at least %.2f: %s\n",
                efficiency.median, efficiency.least, efficiency.greatest, slots, efficiency_goal,
                efficiency.median >= efficiency_goal ? "met" : "missed");
    if (full) {
        // The whole full report spread over machines like this one: its
        // processor time split evenly, as a scheduler's queue does, but
        // never sooner than its longest test, which no machine splits. That
        // test's time is its expected one scaled as the whole run's was.
        std::string why;
        double per_generator = 0, longest = 0;
        for (const dieharder_test& test : battery_tests(choice, listing, why)) {
            per_generator += 2 * expected_seconds(test);
            longest = std::max(longest, expected_seconds(test));
        }
        const double measured_per_generator = wall.median * slots * efficiency.median / rows.size();
        const double floor = per_generator > 0 ? longest * measured_per_generator / per_generator : 0;
        std::printf("\nthe full battery per generator: %.0f processor-seconds measured, %.0f expected from the test "
                    "list; its longest test about %.0f s\n", measured_per_generator, per_generator, floor);
        for (const unsigned machines : {1u, 4u, 16u}) {
            const double spread_out =
                measured_per_generator * generator_count / (slots * efficiency.median * machines);
            std::printf("the whole full report (%u generators) on %2u such machines: about %.0f min%s\n",
                        static_cast<unsigned>(generator_count), machines, std::max(spread_out, floor) / 60,
                        spread_out < floor ? ", its longest test" : "");
        }
    }
    return 0;
}
