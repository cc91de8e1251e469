// What feeding a dieharder test through a pipe costs beside dieharder
// reading the same bytes from memory. For each test, in turns within each
// round so that the machine's load falls on all of them alike:
// - file: dieharder -g 201 reading a file on tmpfs that holds the start of
//   the same stream (a test that reads more than the file rewinds it and
//   reads it again: the same work on other bytes);
// - feed: samplestream piped into dieharder -g 200, as the report runs it:
//   in a pipe of 1 MiB, where samplestream sleeps until half of it has
//   drained instead of being woken for each page dieharder takes;
// - small: the same in a pipe of the system's own size (64 KiB), as the
//   report ran it before;
// - generator: the bytes the feed wrote, drawn alone into memory, the cost
//   that any feed of this generator pays.
// The goal, for each feed, is on wall time: at most 1.15 of the file. The
// generator runs beside dieharder in a process of its own, so with a
// processor to spare its share hides behind dieharder's work; the feed's
// own cost is what is left. On a machine with no processor to spare the
// shares add up instead, and no feed of a generator whose share is large
// meets it. So a second goal is on processor time, which load disturbs
// less: the feed's less the generator's, over the file's, at most 1.15.
#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/resource.h>
#include <sys/vfs.h>
#include <unistd.h>
#include <vector>

#include "bench/bench_figures.h"
#include "generators/find_generator.h"
#include "prngreport/engines/dieharder/dieharder_lines.h"
#include "prngreport/engines/dieharder/test_list.h"
#include "prngreport/jobs/stream_source.h"
#include "prngreport/process/pipeline.h"
#include "streams/stream_form.h"

namespace {

constexpr double goal = 1.15;
// Larger than what any brief test reads, small enough for a shared
// machine's memory.
constexpr uint64_t file_bytes = uint64_t{256} << 20;
constexpr long tmpfs_magic = 0x01021994;
// The least seconds of a test's reading of the file a round holds.
constexpr double shortest_turns = 3;

struct usage {
    double processor;
    long switches;
};

usage children_usage()
{
    rusage used{};
    getrusage(RUSAGE_CHILDREN, &used);
    const auto seconds = [](const timeval& time) { return time.tv_sec + time.tv_usec / 1e6; };
    return {seconds(used.ru_utime) + seconds(used.ru_stime), used.ru_nvcsw + used.ru_nivcsw};
}

struct measured {
    double wall, processor;
    long switches;
    uint64_t bytes;  // the feed's only: what dieharder took, as samplestream says
    std::string output, errors;
};

[[noreturn]] void fail(const std::string& what)
{
    std::fprintf(stderr, "feed_bench: %s\n", what.c_str());
    std::exit(1);
}

measured run_timed(const std::vector<pipeline_command>& commands, const std::string& what)
{
    const usage before = children_usage();
    const auto start = bench_clock::now();
    const pipeline_run run = run_pipeline(commands);
    const double wall = seconds_since(start);
    const usage after = children_usage();
    const child_outcome& last = run.children.back();
    if (!exited_cleanly(last) || parse_dieharder_results(run.output).empty())
        fail(what + ": " + describe_ending(last) + ": " + last.errors.substr(0, 300));
    const uint64_t bytes = commands.size() > 1 ? bytes_written(run.children[0].errors) : 0;
    return {wall, after.processor - before.processor, after.switches - before.switches, bytes, run.output, last.errors};
}

uint8_t block[stream_block_size + 4];

// The stream from the generator's state at load, as samplestream writes it.
void write_stream_file(const generator_row& row, stream_form form, const std::string& path)
{
    FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr)
        fail("cannot create " + path + ": " + std::strerror(errno));
    bit_stream bits;
    for (uint64_t done = 0; done < file_bytes; done += stream_block_size) {
        fill_stream_block(row, form, bits, block, stream_block_size);
        if (std::fwrite(block, 1, stream_block_size, out) != stream_block_size)
            fail("cannot write " + path);
    }
    if (std::fclose(out) != 0)
        fail("cannot write " + path);
}

volatile uint8_t kept;

double time_generator(const generator_row& row, stream_form form, uint64_t bytes)
{
    bit_stream bits;
    const auto start = bench_clock::now();
    for (uint64_t done = 0; done < bytes; done += stream_block_size)
        fill_stream_block(row, form, bits, block, stream_block_size);
    kept = block[0];
    return seconds_since(start);
}

// "203/32" for test 203 -n 32, "0" for test 0.
bool parse_test(const char* text, dieharder_test& test)
{
    char* end = nullptr;
    test.number = static_cast<int>(std::strtol(text, &end, 10));
    test.ntuple = -1;
    if (end == text)
        return false;
    if (*end == '/')
        test.ntuple = static_cast<int>(std::strtol(end + 1, &end, 10));
    return *end == '\0';
}

// The rewinds dieharder reports for a file it read more than once.
std::string rewinds(const std::string& output)
{
    const size_t at = output.find("was rewound ");
    if (at == std::string::npos)
        return "";
    const size_t end = output.find('\n', at);
    return output.substr(at + 4, end == std::string::npos ? std::string::npos : end - at - 4);
}

// The file is a quarter of a gigabyte of memory while it lasts: it goes
// with a benchmark that is stopped, too.
char file_to_remove[256];

void remove_and_end(int signal)
{
    unlink(file_to_remove);
    _exit(128 + signal);
}

struct feed_figures {
    const char* name;
    bool large_pipe;
    std::vector<double> wall, wall_ratio, processor_ratio, switches;
};

struct cell {
    dieharder_test test;
    std::vector<double> file, generator, file_switches;
    feed_figures feeds[2] = {{"feed", true, {}, {}, {}, {}}, {"small", false, {}, {}, {}, {}}};
    uint64_t bytes = 0;
    std::string rewound;
    bool same_results = true;
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr,
                     "usage: feed_bench SAMPLESTREAM [rounds (3) [NAME (tesk_nrandom) [sample|full [TEST...]]]]\n"
                     "TEST: a dieharder test number, N/n for one with -n n; by default the brief\n"
                     "battery's tests and 203/32\n");
        return 2;
    }
    const std::string samplestream = argv[1];
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    const generator_row* row = find_generator(argc > 3 ? argv[3] : "tesk_nrandom");
    if (row == nullptr)
        fail(std::string("no generator ") + argv[3]);
    const bool full = argc > 4 && std::string(argv[4]) == "full";
    const stream_form form = full ? stream_form::full : stream_form::sample;
    std::vector<cell> cells;
    for (int i = 5; i < argc; ++i) {
        cell each;
        if (!parse_test(argv[i], each.test))
            fail(std::string("not a test: ") + argv[i]);
        cells.push_back(each);
    }
    if (cells.empty()) {
        std::vector<dieharder_test> tests = brief_tests();
        tests.push_back({203, 32});
        for (const dieharder_test& test : tests) {
            cells.emplace_back();
            cells.back().test = test;
        }
    }

    const char* directory = "/dev/shm";
    struct statfs where {};
    if (statfs(directory, &where) != 0 || where.f_type != tmpfs_magic) {
        std::fprintf(stderr,
                     "feed_bench: skipped: %s is not a tmpfs, and a file elsewhere is no reading from "
                     "memory\n",
                     directory);
        return 0;
    }
    const std::string file = std::string(directory) + "/feed_bench." + std::to_string(getpid());
    std::snprintf(file_to_remove, sizeof file_to_remove, "%s", file.c_str());
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        std::signal(signal, remove_and_end);
    write_stream_file(*row, form, file);

    const std::string load_before = load_average();
    for (int round = 0; round < rounds; ++round) {
        for (cell& c : cells) {
            // A short test is timed in several turns a round, so that one
            // disturbed turn does not make its figure.
            const int turns =
                c.file.empty() ? 1 : std::clamp(static_cast<int>(std::ceil(shortest_turns / c.file.front())), 1, 10);
            for (int turn = 0; turn < turns; ++turn) {
                const std::string name = describe_test(c.test);
                std::fprintf(stderr, "round %d of %d: %s\n", round + 1, rounds, name.c_str());
                std::vector<std::string> reading = dieharder_arguments(c.test, battery_choice::brief);
                const std::vector<std::string> feed_command = {samplestream, row->name, "--form",
                                                               full ? "full" : "sample", "--count-read"};
                std::vector<measured> fed;
                for (const feed_figures& each : c.feeds) {
                    pipeline_command writer{feed_command};
                    writer.large_pipe = each.large_pipe;
                    fed.push_back(run_timed({writer, {reading}}, name + " fed by samplestream (" + each.name + ")"));
                }
                const auto g = std::find(reading.begin(), reading.end(), "200");
                *g = "201";
                reading.insert(g + 1, {"-f", file});
                const measured read = run_timed({{reading}}, name + " on " + file);
                const double drawn = time_generator(*row, form, fed[0].bytes);
                c.bytes = fed[0].bytes;
                c.rewound = rewinds(read.output + read.errors);
                c.file.push_back(read.wall);
                c.generator.push_back(drawn);
                c.file_switches.push_back(static_cast<double>(read.switches));
                for (size_t f = 0; f < fed.size(); ++f) {
                    // Without a rewind both read the same bytes and must agree.
                    if (c.rewound.empty() && parse_dieharder_results(read.output).front().p !=
                                                 parse_dieharder_results(fed[f].output).front().p)
                        c.same_results = false;
                    feed_figures& each = c.feeds[f];
                    each.wall.push_back(fed[f].wall);
                    each.wall_ratio.push_back(fed[f].wall / read.wall);
                    each.processor_ratio.push_back((fed[f].processor - drawn) / read.processor);
                    each.switches.push_back(static_cast<double>(fed[f].switches));
                }
            }
        }
    }
    std::remove(file.c_str());

    std::printf("the feed: %s, %s form, %d rounds; dieharder -g 200 fed by samplestream through the report's pipe\n"
                "of 1 MiB (feed) and through one of 64 KiB (small) beside dieharder -g 201 reading a %llu MiB file on\n"
                "%s; the generator alone drawing the bytes the feed wrote; medians [least-greatest] over the rounds\n"
                "(a test shorter than %.0f s timed in several turns in each round after the first)\n",
                row->name, full ? "full" : "sample", rounds, static_cast<unsigned long long>(file_bytes >> 20),
                directory, shortest_turns);
    std::printf("machine: %ld processors online, load average %s before, %s after\n\n", sysconf(_SC_NPROCESSORS_ONLN),
                load_before.c_str(), load_average().c_str());
    int met[2] = {0, 0}, processor_met[2] = {0, 0};
    for (const cell& c : cells) {
        const spread file_wall = spread_of(c.file), drawn = spread_of(c.generator);
        std::printf("%s: %.0f MB fed%s%s\n", describe_test(c.test).c_str(), c.bytes / 1e6,
                    c.rewound.empty() ? "" : ", the file ", c.rewound.c_str());
        std::printf(
            "  file %.2f s (%.0f context switches); the generator alone %.2f s, %.2f of the file's: its share\n",
            file_wall.median, spread_of(c.file_switches).median, drawn.median, drawn.median / file_wall.median);
        if (!c.same_results)
            std::printf("  the file's p-value differs from a feed's: they did not read the same bytes\n");
        for (size_t f = 0; f < std::size(c.feeds); ++f) {
            const feed_figures& each = c.feeds[f];
            const spread ratio = spread_of(each.wall_ratio), processor = spread_of(each.processor_ratio);
            met[f] += ratio.median <= goal;
            processor_met[f] += processor.median <= goal;
            std::printf("  %-5s %.2f s (%.0f context switches); wall over the file's %.3f [%.3f-%.3f] (goal <= %.2f): "
                        "%s\n",
                        each.name, spread_of(each.wall).median, spread_of(each.switches).median, ratio.median,
                        ratio.least, ratio.greatest, goal, ratio.median <= goal ? "met" : "missed");
            std::printf("  %-5s processor, less the generator's, over the file's %.3f [%.3f-%.3f] (goal <= %.2f): %s\n",
                        each.name, processor.median, processor.least, processor.greatest, goal,
                        processor.median <= goal ? "met" : "missed");
        }
    }
    const int tests = static_cast<int>(cells.size());
    std::printf("\n");
    for (size_t f = 0; f < 2; ++f) {
        const char* name = cells.front().feeds[f].name;
        std::printf("%-5s wall (goal <= %.2f of the file's on each test): %d of %d tests: %s\n", name, goal, met[f],
                    tests, met[f] == tests ? "met" : "missed");
        std::printf("%-5s processor (goal <= %.2f of the file's on each test): %d of %d tests: %s\n", name, goal,
                    processor_met[f], tests, processor_met[f] == tests ? "met" : "missed");
    }
    return 0;
}
