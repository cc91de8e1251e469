// How often the report's verdict rule says anything but PASSED of a good
// generator, and whether it still fails the streams that are bad: the brief
// battery, with its re-tests, on many independent good streams (csp_rand's
// two forms from samplestream, and the system's random source read whole by
// cat), and on the streams known to be bad, run after run. The bad ones are
// the twenty of the suite's 22 streams that PractRand's RNG_test fails
// within 512 MiB (measured beside it once, stdin8 for the sample forms and
// pd_rand, stdin32 for the full forms: every stream but csp_rand's two).
// The goal: at most 1 % of good streams flagged, the bad ones FAILED every
// time. The rule itself flags some 2e-6 of ideal streams (docs/false_alarms.md):
// far below what any number of streams this bench can run shows; what it
// shows is a gross fault (p-values off, a re-test that does not settle).
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/bench_figures.h"
#include "generators/find_generator.h"
#include "prngreport/engines/dieharder/dieharder.h"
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

// The stream's verdict over every engine that judged it, where one has;
// else dieharder's.
verdict stream_verdict(const stream_outcome& outcome)
{
    return outcome.overall != verdict::not_run ? outcome.overall : dieharder_result_of(outcome).judged;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr,
                     "usage: false_alarms SAMPLESTREAM [good streams (200)] [runs of the bad ones (2)] [jobs]\n");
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
    for (size_t i = 0; i < good; ++i) {
        if (i % 2 == 0) {
            sources.push_back(samplestream_source(samplestream, *find_generator("csp_rand"), i % 4 == 2));
            continue;
        }
        stream_source source;
        source.label = "the system's random source";
        source.command = system_source;
        sources.push_back(source);
    }
    std::vector<stream_outcome> outcomes(sources.size());
    std::vector<stream_outcome*> pointers;
    for (stream_outcome& outcome : outcomes)
        pointers.push_back(&outcome);
    run_battery(sources, pointers, engine_run_of(battery_choice::brief, jobs, limits));
    size_t flagged = 0, suspect_first = 0, errors = 0, results = 0;
    for (const stream_outcome& outcome : outcomes) {
        flagged += stream_verdict(outcome) != verdict::passed;
        errors += stream_verdict(outcome) == verdict::error;
        for (const test_outcome& test : dieharder_result_of(outcome).tests) {
            suspect_first += test.rerun.has_value();
            ++results;
        }
    }
    const double good_seconds = seconds_since(start);

    // Each with the length at which RNG_test 0.94 first said FAIL, in MiB.
    struct bad_stream {
        const char* name;
        bool full_form;
        int practrand_fails_at;
    };
    const bad_stream bad[] = {{"original_nrandom", false, 256}, {"original_nrandom", true, 256},
                              {"fixed_nrandom", false, 256},    {"fixed_nrandom", true, 512},
                              {"tesk_nrandom", false, 256},     {"tesk_nrandom", true, 512},
                              {"tesk_nrandom_opt", false, 256}, {"tesk_nrandom_opt", true, 512},
                              {"crt_rand", false, 128},         {"crt_rand", true, 256},
                              {"crt_rand_asm", false, 512},     {"crt_rand_asm", true, 512},
                              {"crt_rand_asm_opt", false, 512}, {"crt_rand_asm_opt", true, 256},
                              {"pd_rand_base_div", false, 256}, {"pd_rand_base_div", true, 256},
                              {"pd_rand_base_mul", false, 512}, {"pd_rand_base_mul", true, 512},
                              {"pd_rand", false, 512},          {"pd_rand", true, 512}};
    std::vector<int> failed_runs(std::size(bad), 0);
    for (int run = 0; run < runs; ++run) {
        std::vector<stream_source> bad_sources;
        for (const bad_stream& each : bad)
            bad_sources.push_back(samplestream_source(samplestream, *find_generator(each.name), each.full_form));
        std::vector<stream_outcome> bad_outcomes(bad_sources.size());
        std::vector<stream_outcome*> bad_pointers;
        for (stream_outcome& outcome : bad_outcomes)
            bad_pointers.push_back(&outcome);
        run_battery(bad_sources, bad_pointers, engine_run_of(battery_choice::brief, jobs, limits));
        for (size_t i = 0; i < bad_outcomes.size(); ++i)
            failed_runs[i] += stream_verdict(bad_outcomes[i]) == verdict::failed;
    }

    std::printf("\ngood streams: %zu (csp_rand's two forms and the system's random source), %zu results, "
                "%.0f s on %u jobs\n",
                good, results, good_seconds, jobs);
    // Under Holm a stream of ideal results turns SUSPECT with probability at
    // most 1e-3, however many results it has: about 1e-3 / m of its m results.
    const double per_result = results > 0 ? 1e-3 * good / results : 0;
    std::printf("  suspect at first, so re-tested: %zu results (%.3f %% of results; the rule expects about %.3f %%, "
                "%.2f of them in this run)\n",
                suspect_first, 100.0 * suspect_first / std::max<size_t>(results, 1), 100 * per_result, 1e-3 * good);
    std::printf("  not PASSED after the re-tests: %zu of %zu streams = %.2f %% (95 %% interval up to %.2f %%), of "
                "them %zu errors; goal at most 1 %%: %s\n",
                flagged, good, 100.0 * flagged / good, 100 * upper_95(flagged, good), errors,
                flagged * 100 <= good ? "met" : "missed");
    std::printf("  what %zu good streams show: a rate of flagged streams below %.1f %% (95 %%) when none is "
                "flagged;\n  the rule's own, about 2e-6 a stream, is far below that: it needs millions of streams "
                "to be seen,\n  so this shows no gross fault, not that the rule holds\n",
                good, 100 * upper_95(0, good));
    std::printf("bad streams (PractRand fails each within 512 MiB), FAILED in how many of %d runs:\n", runs);
    bool all_failed = true;
    for (size_t i = 0; i < std::size(bad); ++i) {
        std::printf("  %-18s %-6s PractRand FAIL at %3d MiB, FAILED %d of %d; goal all: %s\n", bad[i].name,
                    bad[i].full_form ? "full" : "sample", bad[i].practrand_fails_at, failed_runs[i], runs,
                    failed_runs[i] == runs ? "met" : "missed");
        all_failed = all_failed && failed_runs[i] == runs;
    }
    std::printf("goal (good streams flagged at most 1 %%, every bad one FAILED in every run): %s\n",
                flagged * 100 <= good && all_failed ? "met" : "missed");
    return 0;
}
