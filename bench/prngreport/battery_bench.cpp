// The battery of all eleven generators (or those named), brief unless full
// is asked for, as prngreport runs it, timed whole, each round in a folder
// of its own that keeps its results: its wall time beside its floor (the
// longest job, or the processor time of the children shared by the jobs
// given, whichever is more), its parallel efficiency (that processor time
// over wall time times the jobs given), and the wall time beside the
// estimate said before it ran. The first round's estimate is the test
// list's; every later round's is from the durations the round before it
// kept, as a run that resumes in a folder, or a plan made again, has them
// (the first round's too where BATTERY_BENCH_EARLIER names a folder of
// results kept before). The estimate is made from each job's processor
// time and the machine's present load, and beside it the old way's, the
// wall seconds kept replayed as they were. BATTERY_BENCH_LOAD=N keeps N
// processors busy with children that only spin during every round but the
// last, so that the last round's estimate, from durations measured under
// that load, must see that it went away. BATTERY_BENCH_KEEP=DIR keeps the
// last round's results in DIR, for a later run's BATTERY_BENCH_EARLIER.
// BATTERY_BENCH_BURST=N starts N children, in a session of their own as
// another user's work is, that spin for half a second as the last round
// looks at the machine: a burst of other work that passes before the
// battery is under way. Beside the estimate is always the one that a look
// of a quarter second (at the burst, where there is one) makes, as the run
// made it before.
// The spread of the rounds says how far to trust one figure on a shared
// machine.
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "bench/bench_figures.h"
#include "generators/find_generator.h"
#include "prngreport/engines/dieharder/dieharder.h"
#include "prngreport/engines/dieharder/test_list.h"
#include "prngreport/engines/run_engines.h"
#include "prngreport/jobs/durations.h"
#include "prngreport/jobs/progress.h"
#include "prngreport/process/processors.h"
#include "prngreport/process/spawn.h"

namespace {

double processor_seconds_of_children()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    const auto seconds = [](const timeval& time) { return time.tv_sec + time.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

std::string verdicts(const stream_outcome& outcome)
{
    const engine_result& stream = dieharder_result_of(outcome);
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

const char* met(bool goal)
{
    return goal ? "met" : "missed";
}

// The longest a first run and the re-tests that must wait for it take one
// after another, which no schedule shortens.
double longest_chain(const measured_durations& kept)
{
    double longest = 0;
    for (const auto& [key, seconds] : kept) {
        if (key.find(".skip") != std::string::npos)
            continue;
        double chain = seconds.wall;
        const std::string retest = key + ".skip";
        for (auto again = kept.lower_bound(retest);
             again != kept.end() && again->first.compare(0, retest.size(), retest) == 0; ++again)
            chain += again->second.wall;
        longest = std::max(longest, chain);
    }
    return longest;
}

struct round_figures {
    double wall = 0, processor = 0, longest = 0, chain = 0, floor = 0, expected = 0, replayed = 0, others = 0;
    double glanced = 0, glanced_others = 0;
    size_t measured = 0, jobs = 0, ahead = 0;
    unsigned spinning = 0;
};

// Children that do nothing but keep a processor busy each, until ended;
// or for `seconds` where that is given, in a session of their own.
std::vector<pid_t> start_spinning(unsigned count, double seconds = 0)
{
    std::vector<pid_t> spinning;
    const pid_t parent = getpid();
    for (unsigned i = 0; i < count; ++i) {
        const pid_t child = fork();
        if (child == 0) {
            // A session of its own first: a group's leader may start none.
            if (seconds > 0)
                setsid();
            settle_forked_child(parent);
            const auto until = bench_clock::now() + std::chrono::duration<double>(seconds);
            volatile unsigned long turns = 0;
            for (;;) {
                turns = turns + 1;
                if (seconds > 0 && turns % 4096 == 0 && bench_clock::now() >= until)
                    _exit(0);
            }
        }
        if (child > 0)
            spinning.push_back(child);
    }
    return spinning;
}

void stop_spinning(const std::vector<pid_t>& spinning)
{
    for (const pid_t child : spinning)
        kill(child, SIGKILL);
    for (const pid_t child : spinning)
        wait_for_child(child);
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
    const unsigned jobs = std::max(1, argc > 3 ? std::atoi(argv[3]) : static_cast<int>(processors));
    if (!dieharder_available()) {
        std::fprintf(stderr, "battery_bench: no dieharder on PATH; scripts/install-packages installs it\n");
        return 1;
    }
    const battery_choice choice =
        argc > 4 && std::string(argv[4]) == "full" ? battery_choice::full : battery_choice::brief;
    std::vector<const generator_row*> rows;
    for (int i = 5; i < argc; ++i)
        if (const generator_row* row = find_generator(argv[i]))
            rows.push_back(row);
    if (rows.empty())
        for (const generator_row& row : generator_table)
            rows.push_back(&row);
    const deadlines limits;
    const dieharder_listing listing = list_dieharder(limits.query());
    std::string why;
    const std::vector<dieharder_test> tests = battery_tests(choice, listing, why);
    if (tests.empty()) {
        std::fprintf(stderr, "battery_bench: %s\n", why.c_str());
        return 1;
    }

    char pattern[] = "/tmp/battery_bench.XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
        std::perror("battery_bench: mkdtemp");
        return 1;
    }
    const std::string folder = pattern;
    std::vector<generator_report> generators;
    std::vector<round_figures> figures;
    const char* seed = std::getenv("BATTERY_BENCH_EARLIER");
    measured_durations earlier = kept_durations(seed != nullptr ? seed : "");
    const char* load = std::getenv("BATTERY_BENCH_LOAD");
    const unsigned spin = load != nullptr ? static_cast<unsigned>(std::max(0, std::atoi(load))) : 0;
    const char* bursting = std::getenv("BATTERY_BENCH_BURST");
    const unsigned burst = bursting != nullptr ? static_cast<unsigned>(std::max(0, std::atoi(bursting))) : 0;
    if (spin > 0 && rounds < 2)
        std::fprintf(stderr,
                     "battery_bench: BATTERY_BENCH_LOAD loads every round but the last: give 2 rounds or more\n");
    for (int round = 0; round < rounds; ++round) {
        const std::string directory = folder + "/round" + std::to_string(round + 1);
        std::filesystem::create_directories(directory + "/results");
        generators = records_of(rows);
        round_figures each;
        each.spinning = round + 1 < rounds ? spin : 0;
        const std::vector<pid_t> spinning = start_spinning(each.spinning);
        // The estimate as the run says it before it starts, and the old
        // way's: the wall seconds kept, replayed.
        const std::vector<engine_job> planned =
            first_jobs(streams_to_test(generators, stream_program).sources, tests, choice, limits, earlier);
        for (const engine_job& job : planned) {
            each.measured += earlier.count(job.key);
            each.ahead += job.ahead ? 1 : 0;
        }
        each.jobs = planned.size();
        each.replayed = expected_wall_seconds(as_expected(planned), jobs, machine_share{});
        const std::vector<pid_t> passing = start_spinning(round + 1 == rounds ? burst : 0, 0.5);
        const machine_share glance{processors_available(), other_work_now(0.25)};
        const machine_share machine = machine_now();
        stop_spinning(passing);
        each.others = machine.others.threads();
        each.expected = expected_wall_seconds(planned, jobs, machine);
        each.glanced_others = glance.others.threads();
        each.glanced = expected_wall_seconds(planned, jobs, glance);

        const double processor_before = processor_seconds_of_children();
        const auto start = bench_clock::now();
        engine_run run = engine_run_of(choice, jobs, limits);
        run.setup.listing = &listing;
        run.store = {directory, "battery_bench"};
        run.earlier = earlier;
        run_batteries(generators, stream_program, run);
        each.wall = seconds_since(start);
        // The spinning children are reaped after, so that their time counts
        // in no round's.
        each.processor = processor_seconds_of_children() - processor_before;
        stop_spinning(spinning);
        earlier = kept_durations(directory);
        for (const auto& [key, duration] : earlier)
            each.longest = std::max(each.longest, duration.wall);
        each.floor = std::max(each.longest, each.processor / jobs);
        each.chain = longest_chain(earlier);
        figures.push_back(each);
        std::printf("round %d: %.1f s wall, %.1f s of processor time in the children, efficiency %.2f; "
                    "floor %.1f s (longest job %.1f s); estimate %.1f s from %s, beside other work of %.1f runnable "
                    "threads%s (wall seconds replayed: %.1f s)\n",
                    round + 1, each.wall, each.processor, each.processor / (each.wall * jobs), each.floor, each.longest,
                    each.expected,
                    each.measured == 0 ? "the test list"
                                       : (std::to_string(each.measured) + " of " + std::to_string(each.jobs) +
                                          " durations measured before")
                                             .c_str(),
                    each.others,
                    each.spinning > 0 ? (", " + std::to_string(each.spinning) + " of them spinning here").c_str() : "",
                    each.replayed);
    }
    // Kept for a later run's BATTERY_BENCH_EARLIER: the last round's
    // results, in a folder that the bench does not remove.
    if (const char* keep = std::getenv("BATTERY_BENCH_KEEP")) {
        std::error_code error;
        std::filesystem::create_directories(keep, error);
        std::filesystem::copy(
            folder + "/round" + std::to_string(rounds), keep,
            std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing, error);
        if (error)
            std::fprintf(stderr, "battery_bench: results not kept in %s: %s\n", keep, error.message().c_str());
    }
    std::filesystem::remove_all(folder);

    std::printf("\ndieharder %s, %u processors, %u jobs, stream program %s\n", listing.version.c_str(), processors,
                jobs, stream_program.c_str());
    std::printf("%-18s %-28s %s\n", "generator", "sample form", "full form");
    for (const generator_report& generator : generators)
        std::printf("%-18s %-28s %s\n", generator.row->name, verdicts(generator.streams.sample).c_str(),
                    verdicts(generator.streams.full).c_str());

    std::vector<double> walls, efficiencies, ratios;
    for (const round_figures& each : figures) {
        walls.push_back(each.wall);
        efficiencies.push_back(each.processor / (each.wall * jobs));
        ratios.push_back(each.wall / each.floor);
    }
    const spread wall = spread_of(walls), efficiency = spread_of(efficiencies), ratio = spread_of(ratios);
    const bool full = choice == battery_choice::full;
    std::printf("\nwall time   median %.1f s (%.1f to %.1f over %d rounds)", wall.median, wall.least, wall.greatest,
                rounds);
    if (full)
        std::printf("\n");
    else
        std::printf("; goal at most 60 s: %s\n", met(wall.median <= 60));
    std::printf("efficiency  median %.2f (%.2f to %.2f) of %u jobs given\n", efficiency.median, efficiency.least,
                efficiency.greatest, jobs);
    const round_figures& last = figures.back();
    std::printf("schedule: wall %.0f s, floor %.0f s, ratio %.2f (goal ≤ 1.15): %s\n", last.wall, last.floor,
                last.wall / last.floor, met(last.wall / last.floor <= 1.15));
    if (last.ahead > 0)
        std::printf("  (%zu re-tests started beside their first runs, as the round before called for them)\n",
                    last.ahead);
    else if (last.chain > last.floor)
        std::printf("  (a first run and its re-test, one after the other, took %.0f s: wall / that %.2f)\n", last.chain,
                    last.wall / last.chain);
    if (rounds > 1)
        std::printf("  (median ratio of the %d rounds %.2f, %.2f to %.2f)\n", rounds, ratio.median, ratio.least,
                    ratio.greatest);
    const double estimated = last.wall / last.expected;
    std::printf("estimate: measured / expected %.2f (goal 0.8 to 1.25): %s\n", estimated,
                met(estimated >= 0.8 && estimated <= 1.25));
    if (last.measured == 0) {
        std::printf("  (from the test list: a second round, or BATTERY_BENCH_EARLIER, estimates from measured "
                    "durations)\n");
    } else {
        std::printf("  (the old way, wall seconds replayed: measured / expected %.2f)\n", last.wall / last.replayed);
        std::printf("  (looking at the machine for 0.25 s alone: measured / expected %.2f, beside %.1f threads "
                    "in place of %.1f%s)\n",
                    last.wall / last.glanced, last.glanced_others, last.others,
                    burst > 0 ? (", " + std::to_string(burst) + " spinning for 0.5 s as it looked").c_str() : "");
        if (figures.size() > 1)
            std::printf("  (durations measured beside other work of %.1f runnable threads, this round beside %.1f)\n",
                        figures[figures.size() - 2].others, last.others);
    }
    if (full) {
        // The whole full report spread over machines like this one: its
        // processor time shared evenly, as a scheduler's queue does, but
        // never sooner than its longest job, which no machine splits; and
        // no nearer that floor than this machine's schedule came to its own.
        const double per_generator = last.processor / rows.size();
        const double whole = per_generator * generator_count;
        const double schedule = std::max(1.0, last.wall / last.floor);
        std::printf("\nthe full battery per generator: %.0f processor-seconds measured; its longest job %.0f s\n",
                    per_generator, last.longest);
        for (const unsigned machines : {1u, 4u, 16u}) {
            const double shared = whole / (static_cast<double>(jobs) * machines);
            std::printf("the whole full report (%u generators) on %2u such machines: about %.0f min%s\n",
                        static_cast<unsigned>(generator_count), machines,
                        schedule * std::max(shared, last.longest) / 60,
                        shared < last.longest ? ", held by its longest job" : "");
        }
    }
    return 0;
}
