// Whole sampledump runs beside the two floors under them, measured in turn
// in one process so that the load of a shared machine falls on all three
// alike: writing eleven files of the same size with a flush each, and making
// the same 10,250,000 generator calls. Also the peak resident memory of a run
// beside that of the same program built without its buffer.
#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "bench/bench_figures.h"
#include "generators/generator_table.h"
#include "generators/output_forms.h"

namespace {

struct child_run {
    double seconds;
    long peak_kib;
};

// Runs the program in `directory` with standard input at its end and its
// output discarded, as a user's run from a script would.
child_run run_program(const char* program, const std::string& directory, int expected_status)
{
    const auto start = bench_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        const int nothing = open("/dev/null", O_RDWR);
        if (nothing < 0 || chdir(directory.c_str()) != 0)
            _exit(126);
        dup2(nothing, 0);
        dup2(nothing, 1);
        dup2(nothing, 2);
        execl(program, program, static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (child < 0 || wait4(child, &status, 0, &usage) != child) {
        std::perror("sampledump_bench: cannot run the program");
        std::exit(1);
    }
    const double seconds = seconds_since(start);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != expected_status) {
        std::fprintf(stderr, "sampledump_bench: %s ended with status %d\n", program, status);
        std::exit(1);
    }
    return {seconds, usage.ru_maxrss};
}

// The floor of the files: each created or truncated, written whole, flushed
// and closed, and nothing else.
double time_plain_writes(const std::string& directory, const std::vector<uint8_t>& bytes)
{
    const auto start = bench_clock::now();
    for (const generator_row& row : generator_table) {
        const std::string name = directory + "/" + row.sample_file;
        const int file = open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        size_t done = 0;
        while (file >= 0 && done < bytes.size()) {
            const ssize_t written = write(file, bytes.data() + done, bytes.size() - done);
            if (written <= 0)
                break;
            done += static_cast<size_t>(written);
        }
        if (file < 0 || done != bytes.size() || fsync(file) != 0 || close(file) != 0) {
            std::perror(("sampledump_bench: cannot write " + name).c_str());
            std::exit(1);
        }
    }
    return seconds_since(start);
}

volatile uint32_t call_sum;

// The floor of the numbers: every call a run makes, through the same table,
// with the results kept only in a sum.
double time_generator_calls(uint32_t& calls)
{
    uint32_t sum = 0;
    calls = 0;
    const auto start = bench_clock::now();
    for (const generator_row& row : generator_table) {
        if (!is_raw(row)) {
            for (uint32_t i = 0; i < sample_size; ++i)
                sum += row.ranged(sample_range);
            calls += sample_size;
        } else {
            for (uint32_t i = 0; i < sample_size / 4; ++i)
                sum += row.raw();
            calls += sample_size / 4;
        }
    }
    const double seconds = seconds_since(start);
    call_sum = sum;
    return seconds;
}

std::string absolute(const char* path)
{
    char resolved[PATH_MAX];
    if (!realpath(path, resolved)) {
        std::perror(path);
        std::exit(1);
    }
    return resolved;
}

void remove_samples(const std::string& directory)
{
    for (const generator_row& row : generator_table)
        unlink((directory + "/" + row.sample_file).c_str());
    rmdir(directory.c_str());
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s SAMPLEDUMP SAMPLEDUMP_WITHOUT_MEMORY [ROUNDS [WORK_DIR]]\n", argv[0]);
        return 2;
    }
    const std::string program = absolute(argv[1]);
    const std::string baseline_program = absolute(argv[2]);
    const int rounds = argc > 3 ? std::max(3, std::atoi(argv[3])) : 9;
    std::string work = argc > 4 ? argv[4] : (std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp");
    work += "/sampledump_bench_XXXXXX";
    if (!mkdtemp(work.data())) {
        std::perror("sampledump_bench: cannot make the work directory");
        return 1;
    }
    const std::string run_dir = work + "/run", floor_dir = work + "/floor", baseline_dir = work + "/baseline";
    for (const std::string& dir : {run_dir, floor_dir, baseline_dir})
        mkdir(dir.c_str(), 0777);

    const std::vector<uint8_t> bytes(sample_size, 0x5a);
    const long processors = sysconf(_SC_NPROCESSORS_ONLN);
    const std::string load_before = load_average();

    // One round of each first, so that caches, the page cache and the file
    // system's allocation are warm for the measured rounds.
    uint32_t calls = 0;
    run_program(program.c_str(), run_dir, 0);
    time_plain_writes(floor_dir, bytes);
    time_generator_calls(calls);

    std::vector<double> run_seconds, write_seconds, call_seconds, ratios;
    std::vector<long> run_peaks, baseline_peaks;
    for (int round = 0; round < rounds; ++round) {
        const child_run run = run_program(program.c_str(), run_dir, 0);
        const double writes = time_plain_writes(floor_dir, bytes);
        const double numbers = time_generator_calls(calls);
        const child_run baseline = run_program(baseline_program.c_str(), baseline_dir, 1);
        run_seconds.push_back(run.seconds);
        write_seconds.push_back(writes);
        call_seconds.push_back(numbers);
        ratios.push_back(run.seconds / (writes + numbers));
        run_peaks.push_back(run.peak_kib);
        baseline_peaks.push_back(baseline.peak_kib);
    }
    const std::string load_after = load_average();
    remove_samples(run_dir);
    remove_samples(floor_dir);
    remove_samples(baseline_dir);
    rmdir(work.c_str());

    const spread run = spread_of(run_seconds), writes = spread_of(write_seconds), numbers = spread_of(call_seconds),
                 ratio = spread_of(ratios);
    const spread run_peak = spread_of(run_peaks), baseline_peak = spread_of(baseline_peaks);
    const double over_kib = run_peak.median - baseline_peak.median;
    const double buffers = over_kib * 1024.0 / sample_size;
    // A verdict holds only when the rounds agree, on both sides of each
    // comparison: the ratios carry the run and its floors of each round, and
    // the memory figure is the difference of two peaks that each may wander.
    const bool ratio_stable = ratio.greatest - ratio.least <= 0.2 * ratio.median;
    const double buffer_kib = sample_size / 1024.0;
    const bool peaks_stable = run_peak.greatest - run_peak.least <= 0.25 * buffer_kib &&
                              baseline_peak.greatest - baseline_peak.least <= 0.25 * buffer_kib;

    std::printf("sampledump benchmark: %d rounds, each a whole run, both floors and a baseline run, in turn\n", rounds);
    std::printf("machine: %ld processors online, load average %s before, %s after\n\n", processors, load_before.c_str(),
                load_after.c_str());
    std::printf("%-44s %9s %9s %9s\n", "time per round (ms; context, not a result)", "median", "min", "max");
    auto row = [](const char* what, spread s, double scale) {
        std::printf("%-44s %9.1f %9.1f %9.1f\n", what, s.median * scale, s.least * scale, s.greatest * scale);
    };
    row("whole run (process start to exit)", run, 1e3);
    row("floor: 11 files written and flushed", writes, 1e3);
    std::printf("%-44s %9.1f %9.1f %9.1f\n", ("floor: " + std::to_string(calls) + " generator calls").c_str(),
                numbers.median * 1e3, numbers.least * 1e3, numbers.greatest * 1e3);
    std::printf("\n%-44s %9s %9s %9s\n", "ratio, each round's run to its two floors", "median", "min", "max");
    std::printf("%-44s %9.3f %9.3f %9.3f   target <= 1.2: %s\n", "run / (writes + calls)", ratio.median, ratio.least,
                ratio.greatest,
                !ratio_stable         ? "unstable"
                : ratio.median <= 1.2 ? "met"
                                      : "NOT met");
    std::printf("trust: the ratios of the rounds spread over %.0f%% of their median%s\n",
                100.0 * (ratio.greatest - ratio.least) / ratio.median,
                ratio_stable ? "" : " (more than 20%) -- unstable, rerun on a quieter machine");
    std::printf("\n%-44s %9s %9s %9s\n", "peak resident memory (KiB)", "median", "min", "max");
    row("whole run", run_peak, 1);
    row("baseline: the program without its buffer", baseline_peak, 1);
    std::printf("run over baseline: %.0f KiB = %.2f x the %u-byte buffer (%.0f KiB; with csp_rand's pool, %.0f KiB)\n",
                over_kib, buffers, sample_size, sample_size / 1024.0, (sample_size + 40'000) / 1024.0);
    std::printf("target one buffer over the baseline, nothing per file (eleven buffers would be %.0f KiB): %s\n",
                11 * buffer_kib,
                !peaks_stable   ? "unstable"
                : buffers < 1.5 ? "met"
                                : "NOT met");
    if (!peaks_stable)
        std::printf("trust: a peak spread over more than a quarter buffer (%.0f KiB) -- unstable, rerun\n",
                    0.25 * buffer_kib);
    return 0;
}
