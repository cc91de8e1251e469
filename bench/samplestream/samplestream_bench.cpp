// samplestream's bytes per second beside the generator's own rate, the same
// form filled block by block into memory with the same routine and nothing
// written. Each round measures, for every row and form in turn, the fill in
// memory, a run into a pipe that this process drains (as a battery reads
// it), and a run into /dev/null, so that the load of a shared machine falls
// on all three alike; the ratios are taken within each round. Beside the
// rates (wall-clock time, what a reader sees) stand the CPU times, the fill's
// and the run's (user and system), which a loaded machine disturbs less.
// Each round also takes the pipe's own floor F: a child that writes the
// same blocks with nothing to compute. A writer that fills at M and then
// writes, in one thread, pays both: F / (M + F) estimates its ratio if each
// byte cost it the floor's time (pessimistic: the floor also holds the
// reader's copy). A row whose estimate lies below the target misses it for
// the pipe's cost, not for anything the program adds.
// A fourth run skips the same bytes (--skip, one byte written after them)
// into /dev/null: a skip draws without writing, so it should go at least
// as fast as the run that writes them.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "bench/bench_figures.h"
#include "generators/find_generator.h"
#include "streams/stream_form.h"

namespace {

struct form_name {
    stream_form form;
    const char* name;
};
const form_name forms[] = {
    {stream_form::sample, "sample"}, {stream_form::range_256, "r256"}, {stream_form::full, "full"}};

double cpu_seconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + now.tv_nsec * 1e-9;
}

double seconds_of(const timeval& t)
{
    return static_cast<double>(t.tv_sec) + t.tv_usec * 1e-6;
}

struct timing {
    double wall, cpu;
};

uint8_t block[stream_block_size];
volatile uint8_t kept;

// The generator's own rate: `bytes` of the form in whole blocks, into memory.
timing time_fill(const generator_row& row, stream_form form, uint64_t bytes)
{
    bit_stream bits;
    const double cpu_start = cpu_seconds();
    const auto start = bench_clock::now();
    for (uint64_t done = 0; done < bytes; done += stream_block_size)
        fill_stream_block(row, form, bits, block, stream_block_size);
    const timing spent{seconds_since(start), cpu_seconds() - cpu_start};
    kept = block[stream_block_size - 1];
    return spent;
}

// One run of the program for `bytes`, its output into a pipe drained here
// or into /dev/null, or with those bytes skipped and one written after them;
// from the start of the process to its end, and the CPU time it used.
timing time_run(const char* program, const generator_row& row, const char* form, uint64_t bytes, bool into_pipe,
                bool skipping = false)
{
    int ends[2] = {-1, -1};
    if (into_pipe && pipe(ends) != 0) {
        std::perror("samplestream_bench: pipe");
        std::exit(1);
    }
    const std::string count = std::to_string(skipping ? 1 : bytes), skip = std::to_string(skipping ? bytes : 0);
    const auto start = bench_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        const int out = into_pipe ? ends[1] : open("/dev/null", O_WRONLY);
        if (out < 0 || dup2(out, 1) < 0)
            _exit(126);
        if (into_pipe)
            close(ends[0]);
        execl(program, program, row.name, "--form", form, "--skip", skip.c_str(), "--bytes", count.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    uint64_t received = 0;
    if (into_pipe) {
        close(ends[1]);
        static uint8_t sink[1 << 16];
        for (ssize_t got; (got = read(ends[0], sink, sizeof sink)) != 0;) {
            if (got < 0) {
                std::perror("samplestream_bench: read");
                std::exit(1);
            }
            received += static_cast<uint64_t>(got);
        }
        close(ends[0]);
    }
    int status = 0;
    rusage usage{};
    if (child < 0 || wait4(child, &status, 0, &usage) != child) {
        std::perror("samplestream_bench: cannot run the program");
        std::exit(1);
    }
    const double seconds = seconds_since(start);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || (into_pipe && received != std::stoull(count))) {
        std::fprintf(stderr, "samplestream_bench: %s %s --form %s ended with status %d after %llu bytes\n", program,
                     row.name, form, status, static_cast<unsigned long long>(received));
        std::exit(1);
    }
    return {seconds, seconds_of(usage.ru_utime) + seconds_of(usage.ru_stime)};
}

// The pipe alone: a child writing `bytes` of a constant block into a pipe
// drained here, in the blocks samplestream writes.
double pipe_floor(uint64_t bytes)
{
    int ends[2];
    if (pipe(ends) != 0) {
        std::perror("samplestream_bench: pipe");
        std::exit(1);
    }
    const auto start = bench_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        close(ends[0]);
        std::memset(block, 0x5a, sizeof block);
        for (uint64_t done = 0; done < bytes;) {
            const ssize_t written = write(ends[1], block, sizeof block);
            if (written <= 0)
                _exit(1);
            done += static_cast<uint64_t>(written);
        }
        _exit(0);
    }
    close(ends[1]);
    static uint8_t sink[1 << 16];
    while (read(ends[0], sink, sizeof sink) > 0) {
    }
    close(ends[0]);
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "samplestream_bench: the pipe floor's writer failed\n");
        std::exit(1);
    }
    return bytes / seconds_since(start);
}

struct cell {
    const generator_row* row;
    form_name form;
    uint64_t bytes;
    std::vector<double> memory, pipe, null, pipe_ratio, null_ratio, cpu_ratio, skip, skip_ratio;
};

constexpr double target = 0.8;
constexpr double skip_target = 0.95;
constexpr double unstable_spread = 0.2;  // of the median ratio

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s SAMPLESTREAM [ROUNDS [NAME...]]\n", argv[0]);
        return 2;
    }
    const char* program = argv[1];
    const int rounds = argc > 2 ? std::max(3, std::atoi(argv[2])) : 5;
    std::vector<const generator_row*> rows;
    for (int i = 3; i < argc; ++i) {
        const generator_row* row = find_generator(argv[i]);
        if (row == nullptr) {
            char text[512];
            describe_no_such_generator(argv[i], text, sizeof text);
            std::fprintf(stderr, "samplestream_bench: %s\n", text);
            return 2;
        }
        rows.push_back(row);
    }
    if (rows.empty())
        for (const generator_row& row : generator_table)
            rows.push_back(&row);

    const std::string load_before = load_average();
    // Each measurement about a quarter of a second at the generator's own
    // rate, so that a process start (about a millisecond) is lost in it.
    std::vector<cell> cells;
    for (const form_name& form : forms) {
        for (const generator_row* row : rows) {
            const uint64_t probe = 64 * uint64_t{stream_block_size};
            const double seconds = time_fill(*row, form.form, probe).wall;
            const double wanted = probe / seconds * 0.25;
            const uint64_t blocks = std::clamp<uint64_t>(static_cast<uint64_t>(wanted / stream_block_size), 64, 16384);
            cells.push_back({row, form, blocks * stream_block_size, {}, {}, {}, {}, {}, {}, {}, {}});
        }
    }
    constexpr uint64_t floor_bytes = uint64_t{1} << 30;
    std::vector<double> floors;
    for (int round = 0; round < rounds; ++round) {
        floors.push_back(pipe_floor(floor_bytes));
        for (cell& c : cells) {
            const timing fill = time_fill(*c.row, c.form.form, c.bytes);
            const timing pipe_run = time_run(program, *c.row, c.form.name, c.bytes, true);
            const double memory = c.bytes / fill.wall;
            const double piped = c.bytes / pipe_run.wall;
            const double nulled = c.bytes / time_run(program, *c.row, c.form.name, c.bytes, false).wall;
            const double skipped = c.bytes / time_run(program, *c.row, c.form.name, c.bytes, false, true).wall;
            c.cpu_ratio.push_back(fill.cpu / pipe_run.cpu);
            c.memory.push_back(memory);
            c.pipe.push_back(piped);
            c.null.push_back(nulled);
            c.pipe_ratio.push_back(piped / memory);
            c.null_ratio.push_back(nulled / memory);
            c.skip.push_back(skipped);
            c.skip_ratio.push_back(skipped / nulled);
        }
    }

    std::printf("samplestream benchmark: %d rounds; in each, for every row and form in turn, the fill into memory,\n"
                "a run into a pipe drained by this process, a run into /dev/null and one that skips the same bytes;\n"
                "%u-byte blocks\n",
                rounds, stream_block_size);
    std::printf("machine: %ld processors online, load average %s before, %s after\n\n", sysconf(_SC_NPROCESSORS_ONLN),
                load_before.c_str(), load_average().c_str());
    std::printf(
        "MB/s: medians over the rounds (context, not a result). A ratio is each round's run over that\n"
        "round's fill, median [min-max]: of bytes per second (pipe, /dev/null), and of CPU time (the fill's\n"
        "over the pipe run's user + system time: the program's own cost, which waiting does not change).\n"
        "Target: pipe ratio >= %.1f. Unstable: the pipe ratios spread over more than %.0f%% of their median.\n\n",
        target, 100 * unstable_spread);
    const spread floor = spread_of(floors);
    std::printf("The pipe's floor F (constant blocks written, nothing computed): %.1f MB/s [%.1f-%.1f]. One thread\n"
                "that fills at M and then writes pays both: \"pipe est.\" is F / (M + F), its ratio if each byte cost\n"
                "it the floor's time (pessimistic, the floor holds the reader's copy too).\n\n",
                floor.median / 1e6, floor.least / 1e6, floor.greatest / 1e6);
    std::printf("%-17s %-6s %7s %7s %7s  %-19s %-19s %-19s %9s %6s  %s\n", "generator", "form", "memory", "pipe",
                "null", "pipe / memory", "null / memory", "CPU, pipe run", "pipe est.", "spread", "verdict");
    auto ratio_text = [](const spread& r) {
        char text[32];
        std::snprintf(text, sizeof text, "%.3f [%.3f-%.3f]", r.median, r.least, r.greatest);
        return std::string(text);
    };
    int met = 0, unstable = 0, below_estimate = 0;
    for (const cell& c : cells) {
        std::vector<double> estimates;
        for (int round = 0; round < rounds; ++round)
            estimates.push_back(floors[round] / (c.memory[round] + floors[round]));
        const double estimate = spread_of(estimates).median;
        const spread ratio = spread_of(c.pipe_ratio);
        const double width = (ratio.greatest - ratio.least) / ratio.median;
        const bool meets = ratio.median >= target, shaky = width > unstable_spread;
        met += meets;
        unstable += shaky;
        below_estimate += estimate < target;
        std::string verdict = meets ? "met" : estimate < target ? "NOT met, for the pipe's cost" : "NOT met";
        if (shaky)
            verdict += ratio.least < target && ratio.greatest >= target
                           ? ", unstable: rounds on both sides of the target, rerun on a quieter machine"
                           : ", unstable: rerun on a quieter machine";
        std::printf("%-17s %-6s %7.1f %7.1f %7.1f  %-19s %-19s %-19s %9.2f %5.0f%%  %s\n", c.row->name, c.form.name,
                    spread_of(c.memory).median / 1e6, spread_of(c.pipe).median / 1e6, spread_of(c.null).median / 1e6,
                    ratio_text(ratio).c_str(), ratio_text(spread_of(c.null_ratio)).c_str(),
                    ratio_text(spread_of(c.cpu_ratio)).c_str(), estimate, 100 * width, verdict.c_str());
    }
    std::printf("\n%d of %zu met the target; %d unstable; %d with a pipe estimate below the target\n", met,
                cells.size(), unstable, below_estimate);

    std::printf("\nThe skip: MB/s written into /dev/null beside MB/s skipped (--skip, then one byte written) in the\n"
                "same round, and the skipped over the written rate, median [min-max]. A skip draws what it leaves\n"
                "out, so the ratio should be about 1 or more; below %.2f it costs more than writing.\n\n",
                skip_target);
    std::printf("%-17s %-6s %8s %8s  %-19s %6s  %s\n", "generator", "form", "written", "skipped", "skipped / written",
                "spread", "verdict");
    int skip_met = 0;
    for (const cell& c : cells) {
        const spread ratio = spread_of(c.skip_ratio);
        const double width = (ratio.greatest - ratio.least) / ratio.median;
        const bool meets = ratio.median >= skip_target;
        skip_met += meets;
        std::string verdict = meets ? "met" : "NOT met";
        if (width > unstable_spread)
            verdict += ", unstable: rerun on a quieter machine";
        std::printf("%-17s %-6s %8.1f %8.1f  %-19s %5.0f%%  %s\n", c.row->name, c.form.name,
                    spread_of(c.null).median / 1e6, spread_of(c.skip).median / 1e6, ratio_text(ratio).c_str(),
                    100 * width, verdict.c_str());
    }
    std::printf("\n%d of %zu skips at least %.2f of the written rate\n", skip_met, cells.size(), skip_target);
    return 0;
}
