// How often the report's verdict rule says anything but PASSED of a good
// generator, and whether it still fails the streams that are bad: the brief
// battery, with its re-tests, on many independent good streams (csp_rand's
// two forms from samplestream, and the system's random source read whole by
// cat), and on the nine streams that fail, run after run. The goal: at most
// 1 % of good streams flagged, the bad ones FAILED every time.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/bench_figures.h"
#include "generators/find_generator.h"
#include "prngreport/battery/battery.h"
#include "prngreport/process/processors.h"

namespace {

std::vector<std::string> system_source(const stream_source&, uint64_t)
{
    return {"cat", "/dev/urandom"};
}

// The upper end of the 95 % interval of a rate seen k times in n (Wilson's).
double upper_95(size_t k, size_t n)
{
    const double z = 1.96, p = static_cast<double>(k) / n, z2n = z * z / n;
    return (p + z2n / 2 + z * std::sqrt(p * (1 - p) / n + z2n / (4.0 * n))) / (1 + z2n);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: false_alarms SAMPLESTREAM [good streams (200)] [runs of the bad ones (2)] [jobs]\n");
        return 2;
    }
    const std::string samplestream = argv[1];
    const size_t good = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 200;
    const int runs = argc > 3 ? std::atoi(argv[3]) : 2;
    const unsigned jobs = argc > 4 ? static_cast<unsigned>(std::atoi(argv[4])) : processors_available();
    if (!dieharder_available()) {
        std::fprintf(stderr, "false_alarms: no dieharder on PATH; scripts/install-packages installs it\n");
        return 1;
    }
    const deadlines limits;
    const auto start = bench_clock::now();

    std::vector<stream_source> sources;
    for (size_t i = 0; i < good; ++i)
        if (i % 2 == 0)
            sources.push_back(samplestream_source(samplestream, *find_generator("csp_rand"), i % 4 == 2));
        else
            sources.push_back({"the system's random source", system_source});
    std::vector<stream_outcome> outcomes(sources.size());
    std::vector<stream_outcome*> pointers;
    for (stream_outcome& outcome : outcomes)
        pointers.push_back(&outcome);
    run_battery(sources, pointers, battery_choice::brief, jobs, limits);
    size_t flagged = 0, suspect_first = 0, errors = 0, results = 0;
    for (const stream_outcome& outcome : outcomes) {
        flagged += outcome.judged != verdict::passed;
        errors += outcome.judged == verdict::error;
        for (const test_outcome& test : outcome.tests) {
            suspect_first += test.rerun.has_value();
            ++results;
        }
    }
    const double good_seconds = seconds_since(start);

    const std::pair<const char*, bool> bad[] = {
        {"original_nrandom", false}, {"original_nrandom", true}, {"crt_rand_asm", false},
        {"pd_rand_base_div", false}, {"pd_rand_base_div", true}, {"pd_rand_base_mul", false},
        {"pd_rand_base_mul", true},  {"pd_rand", false},          {"pd_rand", true}};
    std::vector<int> failed_runs(std::size(bad), 0);
    for (int run = 0; run < runs; ++run) {
        std::vector<stream_source> bad_sources;
        for (const auto& [name, full_form] : bad)
            bad_sources.push_back(samplestream_source(samplestream, *find_generator(name), full_form));
        std::vector<stream_outcome> bad_outcomes(bad_sources.size());
        std::vector<stream_outcome*> bad_pointers;
        for (stream_outcome& outcome : bad_outcomes)
            bad_pointers.push_back(&outcome);
        run_battery(bad_sources, bad_pointers, battery_choice::brief, jobs, limits);
        for (size_t i = 0; i < bad_outcomes.size(); ++i)
            failed_runs[i] += bad_outcomes[i].judged == verdict::failed;
    }

    std::printf("\ngood streams: %zu (csp_rand's two forms and the system's random source), %zu results, "
                "%.0f s on %u jobs\n", good, results, good_seconds, jobs);
    std::printf("  suspect at first, so re-tested: %zu results (%.2f %% of results; the rule expects about 0.1 %%)\n",
                suspect_first, 100.0 * suspect_first / std::max<size_t>(results, 1));
    std::printf("  not PASSED after the re-tests: %zu of %zu streams = %.2f %% (95 %% interval up to %.2f %%), of "
                "them %zu errors; goal at most 1 %%: %s\n",
                flagged, good, 100.0 * flagged / good, 100 * upper_95(flagged, good), errors,
                flagged * 100 <= good ? "met" : "missed");
    std::printf("bad streams, FAILED in how many of %d runs:\n", runs);
    bool all_failed = true;
    for (size_t i = 0; i < std::size(bad); ++i) {
        std::printf("  %-18s %-6s %d of %d; goal all: %s\n", bad[i].first, bad[i].second ? "full" : "sample",
                    failed_runs[i], runs, failed_runs[i] == runs ? "met" : "missed");
        all_failed = all_failed && failed_runs[i] == runs;
    }
    std::printf("goal (good streams flagged at most 1 %%, every bad one FAILED in every run): %s\n",
                flagged * 100 <= good && all_failed ? "met" : "missed");
    return 0;
}
