// The battery on ideal streams: every result of every test at small
// lengths, its p-values over many independent streams set against the
// uniform distribution; then the false alarms of whole runs, Holm's
// step-down over all of a stream's results, FAILED below 1e-6, SUSPECT below
// 1e-3. Half the streams come from the system's random source, half from
// xoshiro256**, each line's figure given for each half too.
//
// BENCH_ARGS: [--streams N] [--alarm-streams M] [--alarm-mib S] [-j THREADS]
//   (defaults 10000 streams a line, 2000 alarm streams of 16 MiB a width,
//   a thread per processor)
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_figures.h"
#include "bench/stream_tests/ideal_streams.h"
#include "bench/stream_tests/uniformity.h"
#include "stream_tests/all_tests.h"
#include "stream_tests/tests/ideal_stream.h"
#include "stream_tests/verdict_rule.h"

namespace {

constexpr size_t kib = 1024;
// The step in which streams are filled and read. The lengths below and the 1 MiB marks of the
// alarm runs must be multiples of it, since reading advances by whole blocks, and it must stay a
// multiple of 8 for calibration_stream::fill.
constexpr size_t block = 64 * kib;
// Must ascend: collect_p_values reads one stream onward from each length to the next. The index
// into this array is also the first half of a line_key.
constexpr size_t lengths[] = {64 * kib, 256 * kib, 1024 * kib};
// Judged together by judge_line, whose factor of 3, loops and tail_rate array rely on there being
// three; the printed column headings name them in this order.
constexpr double tail_levels[] = {0.001, 0.01, 0.1};

struct options {
    uint64_t streams = 10000;
    uint64_t alarm_streams = 2000;
    size_t alarm_mib = 16;
    // hardware_concurrency may return 0 when the count is unknown, and no threads would mean no
    // streams run, hence the floor of 1.
    unsigned jobs = std::max(1u, std::thread::hardware_concurrency());
};

// Whole units only, by integer division: 65536 bytes give "64 KiB" and 1048576 give "1 MiB", while
// 1.5 MiB would also read "1 MiB".
std::string length_name(size_t bytes)
{
    return bytes >= 1024 * kib ? std::to_string(bytes / (1024 * kib)) + " MiB" : std::to_string(bytes / kib) + " KiB";
}

// SplitMix64's word `index` from `run_seed`, reached in one step.
uint64_t stream_seed(uint64_t run_seed, uint64_t index)
{
    return ideal_stream{run_seed + index * ideal_stream::gamma}.next();
}

// Even indices take the system's source and odd ones xoshiro256**, so an odd count gives the
// system one stream more. The enum's values, 0 and 1, serve as the index into the by-source arrays
// of line_samples.
ideal_source source_of(uint64_t index)
{
    return index % 2 == 0 ? ideal_source::system : ideal_source::xoshiro;
}

// Runs work(index, thread) for index 0 .. count - 1 on `jobs` threads.
template <class Work> void run_parallel(uint64_t count, unsigned jobs, Work work)
{
    // Threads claim indices from this shared counter, so a slow stream holds up only its own
    // thread. Each thread overshoots once, fetching an index of at least `count`, and stops there.
    // The joins below keep the captured references valid until the work is done.
    std::atomic<uint64_t> next{0};
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < jobs; ++t)
        threads.emplace_back([&, t] {
            for (uint64_t i; (i = next.fetch_add(1)) < count;)
                work(i, t);
        });
    for (std::thread& thread : threads)
        thread.join();
}

// A stream's results, each name once: a name given twice would mix two
// statistics in one line.
std::vector<test_result> results_of(const stream_tests& tests)
{
    std::vector<test_result> all;
    for (const auto& test : tests)
        test->results(all);
    // Counts by the name as the test gave it: the first use finds 0 and keeps its name, the second
    // finds 1 and becomes "name #2", the third "name #3". The numbering depends on the order of
    // the results, which must therefore be the same from stream to stream.
    std::map<std::string, int> seen;
    for (test_result& r : all)
        if (int twice = seen[r.name]++)
            r.name += " #" + std::to_string(twice + 1);
    return all;
}

// Ends the whole program with status 1: a stream cut short would otherwise enter the figures as if
// it were complete.
void fail_source()
{
    std::fprintf(stderr, "calibration: the system's random source failed\n");
    std::exit(1);
}

// ---- p-values at small lengths ----

struct line_samples {
    // A new entry holds 0 here, which is also a valid position, so the code that fills it tells a
    // new line by its empty p vectors and not by this value.
    size_t order = 0;          // where the battery first gave it
    // Index 0 is the system's source and 1 xoshiro256**, as in ideal_source. The p and q of one
    // result are appended together, so the two vectors of a source have equal lengths.
    std::vector<double> p[2];  // by source
    std::vector<double> q[2];
};

using line_key = std::pair<size_t, std::string>;  // length index, result
using line_table = std::map<line_key, line_samples>;

// Joins one thread's samples to the total, source by source. The order in which samples arrive
// varies with the scheduling of threads, so nothing later may rely on a sample's position.
void merge_into(line_table& into, line_table& from)
{
    for (auto& [key, samples] : from) {
        line_samples& line = into[key];
        // Has to come before the samples are appended. A new line's order is 0, and taking the
        // minimum alone would leave it at 0 whatever the battery's order was.
        if (line.p[0].empty() && line.p[1].empty())
            line.order = samples.order;
        line.order = std::min(line.order, samples.order);
        for (int s = 0; s < 2; ++s) {
            line.p[s].insert(line.p[s].end(), samples.p[s].begin(), samples.p[s].end());
            line.q[s].insert(line.q[s].end(), samples.q[s].begin(), samples.q[s].end());
        }
    }
}

// Runs the battery over opt.streams independent streams and gathers p and q under each length and
// result name. One stream serves the three lengths, so its results at 64 KiB and 1 MiB share
// bytes; within a single line, however, each stream contributes one value for a given name.
line_table collect_p_values(int word_bits, const options& opt, uint64_t run_seed)
{
    // One table a thread, so that workers add samples without a lock; they are merged after
    // run_parallel has joined them.
    std::vector<line_table> tables(opt.jobs);
    run_parallel(opt.streams, opt.jobs, [&](uint64_t index, unsigned thread) {
        line_table& table = tables[thread];
        const int source = int(source_of(index));
        calibration_stream stream(source_of(index), stream_seed(run_seed, index));
        // The tests accumulate what they read, so each stream needs a battery of its own.
        stream_tests tests = make_stream_tests({word_bits});
        std::vector<uint8_t> bytes(block);
        size_t read = 0;
        for (size_t l = 0; l < std::size(lengths); ++l) {
            // `read` is not reset between lengths: after the results at 64 KiB, three more blocks
            // bring the same stream to 256 KiB, and twelve more to 1 MiB.
            for (; read < lengths[l]; read += block) {
                if (!stream.fill(bytes.data(), block))
                    fail_source();
                for (auto& test : tests)
                    test->read(bytes.data(), block);
            }
            const std::vector<test_result> results = results_of(tests);
            for (size_t i = 0; i < results.size(); ++i) {
                line_samples& line = table[{l, results[i].name}];
                if (line.p[0].empty() && line.p[1].empty())
                    line.order = i;
                line.order = std::min(line.order, i);
                line.p[source].push_back(results[i].p);
                line.q[source].push_back(results[i].q);
            }
        }
    });
    line_table all;
    for (line_table& table : tables)
        merge_into(all, table);
    return all;
}

struct line_figure {
    // `n` counts the samples of both sources together; `nan` counts p-values outside 0 to 1 as
    // well as real NaNs.
    size_t n = 0, nan = 0;
    bool discrete = false;
    ks_figure ks, ks_source[2];
    double tail_rate[3] = {};
    // Starts at 1 so that the minimum over the three levels has a neutral beginning, which is also
    // the value an untroubled line keeps.
    double tail_p = 1;  // the least of the three tails' binomial p, times 3
};

// Pools the two sources for the figures that decide a line, and computes a KS figure for each
// source separately, for display only. The p-values feed the KS test and the q-values feed the
// tail rates.
line_figure judge_line(const line_samples& line)
{
    line_figure f;
    std::vector<double> p, q;
    for (int s = 0; s < 2; ++s) {
        p.insert(p.end(), line.p[s].begin(), line.p[s].end());
        q.insert(q.end(), line.q[s].begin(), line.q[s].end());
    }
    f.n = p.size();
    // Written as a negated range test because each comparison with a NaN is false: the negation
    // counts NaN, where x < 0 || x > 1 would let it through.
    f.nan = size_t(std::count_if(p.begin(), p.end(), [](double x) { return !(x >= 0 && x <= 1); }));
    // A statistic of few values repeats its p-values; the continuous ones
    // almost never do.
    std::vector<double> distinct = p;
    std::sort(distinct.begin(), distinct.end());
    const size_t values = size_t(std::unique(distinct.begin(), distinct.end()) - distinct.begin());
    // With 10000 samples a line is discrete below 9900 different p-values. Such a line is excused
    // from the KS test in met(), because steps in its distribution set it apart from the
    // continuous uniform even when the statistic is right.
    f.discrete = double(values) < 0.99 * double(f.n);
    f.ks = ks_uniform(p);
    for (int s = 0; s < 2; ++s) {
        std::vector<double> half = line.p[s];
        f.ks_source[s] = ks_uniform(half);
    }
    for (int a = 0; a < 3; ++a) {
        const uint64_t in_tail =
            uint64_t(std::count_if(q.begin(), q.end(), [&](double x) { return x <= tail_levels[a]; }));
        // The guard gives a line without samples a rate of 0 in place of a division by zero.
        f.tail_rate[a] = f.n ? double(in_tail) / double(f.n) : 0;
        // One-sided: only too many small q count against a line. With 10000 samples about 10 are
        // due at or below 0.001, 100 at 0.01 and 1000 at 0.1. The factor 3 pays for taking the
        // worst of three looks.
        f.tail_p = std::min(f.tail_p, 3 * binomial_at_least(f.n, in_tail, tail_levels[a]));
    }
    f.tail_p = std::min(f.tail_p, 1.0);
    return f;
}

// A single invalid p-value fails the line whatever its other figures say. After that the tails
// must hold for both kinds of line, and the KS test for continuous ones alone.
bool met(const line_figure& f, double threshold)
{
    if (f.nan > 0)
        return false;
    return f.tail_p >= threshold && (f.discrete || f.ks.p >= threshold);
}

struct calibration_count {
    size_t met = 0, lines = 0;
    std::vector<std::string> missed;
};

struct judged_line {
    int word_bits;
    size_t length;
    std::string name;
    line_figure figure;
};

// ---- false alarms of whole runs ----

struct alarm_count {
    // A stream that is not PASSED adds to exactly one of `failed` and `suspect`, so their sum is
    // the number of alarms.
    uint64_t streams = 0, failed = 0, suspect = 0;
    std::vector<std::string> alarms;  // what each alarm was
    // Every result's q, before any adjustment: how often each far level
    // is reached, beside its due.
    uint64_t results = 0;
    uint64_t far[3] = {};
};

// Parallel to alarm_count::far, which has one counter for each of these three levels.
constexpr double far_levels[] = {1e-3, 1e-4, 1e-5};

enum class verdict { passed, suspect, failed };

// Adjusts the q-values together by Holm's method and judges the smallest adjusted one, since the
// stream's verdict is that of its worst result. `worst` receives a description of that result even
// for a passing stream, but is left untouched when there are no results.
verdict holm_verdict(const std::vector<test_result>& results, std::string& worst)
{
    std::vector<double> q;
    // A NaN becomes 0, the strongest possible evidence, so a broken result raises an alarm and
    // cannot slip through comparisons that are false for NaN. The text made below still shows the
    // original q.
    for (const test_result& r : results)
        q.push_back(std::isnan(r.q) ? 0 : r.q);
    const std::vector<double> adjusted = holm_adjusted(q);
    size_t least = 0;
    for (size_t i = 1; i < adjusted.size(); ++i)
        if (adjusted[i] < adjusted[least])
            least = i;
    if (adjusted.empty())
        return verdict::passed;
    char text[160];
    std::snprintf(text, sizeof text, "%s, q %.3g, adjusted %.3g", results[least].name.c_str(), results[least].q,
                  adjusted[least]);
    worst = text;
    const rule_verdict judged = verdict_of(adjusted[least]);
    return judged == rule_verdict::failed    ? verdict::failed
           : judged == rule_verdict::suspect ? verdict::suspect
                                             : verdict::passed;
}

// Adds one judged stream to the totals. It takes no lock itself: count_alarms calls it with its
// mutex held, because the counts are shared by the workers.
void count_verdict(alarm_count& count, verdict v, const std::string& what, const std::vector<test_result>& results)
{
    ++count.streams;
    count.results += results.size();
    // Comes before the early return because the far rates cover passing streams too; counting
    // alarmed streams alone would inflate them. The negated comparison counts a NaN q as reaching
    // each level.
    for (const test_result& r : results)
        for (int a = 0; a < 3; ++a)
            count.far[a] += !(r.q > far_levels[a]);
    if (v == verdict::passed)
        return;
    ++(v == verdict::failed ? count.failed : count.suspect);
    count.alarms.push_back((v == verdict::failed ? "FAILED " : "SUSPECT ") + what);
}

// Each stream judged once on its results at the last length alone, and
// once over the results at every doubling from 1 MiB to it, as a run does,
// and each result's p-value at the last length kept in `at_end`.
void count_alarms(int word_bits, const options& opt, uint64_t run_seed, alarm_count& last_only, alarm_count& doublings,
                  line_table& at_end)
{
    std::mutex lock;
    const size_t total = opt.alarm_mib * 1024 * kib;
    run_parallel(opt.alarm_streams, opt.jobs, [&](uint64_t index, unsigned) {
        calibration_stream stream(source_of(index), stream_seed(run_seed, index));
        stream_tests tests = make_stream_tests({word_bits});
        std::vector<uint8_t> bytes(block);
        std::vector<test_result> every_length, at_last;
        // `next` is the next length to judge at. A total of 16 MiB gives results at 1, 2, 4, 8 and
        // 16 MiB; one of 6 MiB gives them at 1, 2, 4 and 6. When the total is itself a doubling,
        // the joint test below still takes it once.
        for (size_t read = 0, next = 1024 * kib; read < total;) {
            if (!stream.fill(bytes.data(), block))
                fail_source();
            for (auto& test : tests)
                test->read(bytes.data(), block);
            read += block;
            if (read == next || read == total) {
                at_last = results_of(tests);
                // Works on copies: the length is added to the name for the verdict over the
                // doublings, while at_last keeps the plain names that key the lines in at_end.
                for (test_result r : at_last) {
                    r.name += " at " + length_name(read);
                    every_length.push_back(std::move(r));
                }
                next *= 2;
            }
        }
        std::string worst_last, worst_every;
        const verdict v_last = holm_verdict(at_last, worst_last);
        const verdict v_every = holm_verdict(every_length, worst_every);
        const std::string tag = std::string(source_of(index) == ideal_source::system ? "system" : "xoshiro256**") +
                                " stream " + std::to_string(index) + ": ";
        // Taken only after the stream has been read and judged, so the long work runs in parallel.
        // It guards at_end and both counts. Streams arrive here in the order they finish, which is
        // why each alarm's text carries its source and index.
        std::lock_guard<std::mutex> hold(lock);
        const int source = int(source_of(index));
        for (size_t i = 0; i < at_last.size(); ++i) {
            // One length is kept, so the length half of the key is a constant 0 and the name alone
            // tells the lines apart.
            line_samples& line = at_end[{0, at_last[i].name}];
            line.order = i;
            line.p[source].push_back(at_last[i].p);
            line.q[source].push_back(at_last[i].q);
        }
        count_verdict(last_only, v_last, tag + worst_last + " at " + length_name(total), at_last);
        count_verdict(doublings, v_every, tag + worst_every, every_length);
    });
}

// Each statistic's p-values at the alarm runs' last length, judged as the
// lines at small lengths are: the lines that miss and the least uniform.
void print_end_uniformity(const std::string& what, const line_table& at_end)
{
    std::vector<std::pair<std::string, line_figure>> judged;
    for (const auto& [key, samples] : at_end)
        judged.push_back({key.second, judge_line(samples)});
    // The fixed 1e-4 rules up to 500 statistics; beyond that the division does, 1000 of them
    // giving 0.05 / 1000 = 5e-5. The inner maximum avoids dividing by zero when there are none.
    const double threshold = std::min(1e-4, 0.05 / double(std::max<size_t>(1, judged.size())));
    size_t uniform = 0;
    for (const auto& [name, f] : judged)
        uniform += met(f, threshold);
    // The least uniform first: by KS p, or a discrete line by its tails.
    std::sort(judged.begin(), judged.end(), [](const auto& a, const auto& b) {
        // A discrete line's KS p is replaced by 1, which leaves its tail p to decide its place, in
        // keeping with how met() judges it.
        return std::min(a.second.discrete ? 1.0 : a.second.ks.p, a.second.tail_p) <
               std::min(b.second.discrete ? 1.0 : b.second.ks.p, b.second.tail_p);
    });
    std::printf("    %s: %zu of %zu statistics uniform (a line misses below p = %.2g)%s\n", what.c_str(), uniform,
                judged.size(), threshold, judged.empty() ? "" : "; the least uniform:");
    for (size_t i = 0; i < judged.size(); ++i) {
        const line_figure& f = judged[i].second;
        // The first three lines are printed whatever their outcome; from the fourth on, printing
        // stops at the first line that meets the threshold.
        if (i >= 3 && met(f, threshold))
            break;
        std::printf("      %-44s n %zu, KS p %.3g, q <= .001, .01, .1: %.4f %.4f %.4f, tail p %.3g%s%s\n",
                    judged[i].first.c_str(), f.n, f.ks.p, f.tail_rate[0], f.tail_rate[1], f.tail_rate[2], f.tail_p,
                    f.discrete ? " (discrete: tails)" : "", met(f, threshold) ? "" : ", missed");
    }
}

// Prints one tally with its alarms and far rates. A `results_a_stream` of 0 leaves that phrase
// out, as for the doublings and the totals over both widths.
void print_alarms(const char* what, const alarm_count& count, size_t results_a_stream)
{
    const uint64_t alarms = count.failed + count.suspect;
    const double rate = count.streams ? double(alarms) / double(count.streams) : 0;
    // Shown beside the rate but not used for the goal, which compares the observed rate: with 2000
    // streams, 2 alarms make 0.001 and meet it, 3 make 0.0015 and miss it.
    const double bound = rate_upper_bound(count.streams, alarms);
    const std::string results =
        results_a_stream ? "; " + std::to_string(results_a_stream) + " results a stream" : std::string();
    std::printf("false alarms, %s: %llu of %llu streams not PASSED (%llu FAILED, %llu SUSPECT%s), rate %.3g %%, "
                "95 %% upper bound %.3g %% (goal: at most 1 in 1000): %s\n",
                what, (unsigned long long)alarms, (unsigned long long)count.streams, (unsigned long long)count.failed,
                (unsigned long long)count.suspect, results.c_str(), 100 * rate, 100 * bound,
                rate <= 0.001 ? "met" : "missed");
    for (const std::string& alarm : count.alarms)
        std::printf("    %s\n", alarm.c_str());
    if (count.results == 0)
        return;
    std::printf("    all %llu results' q:", (unsigned long long)count.results);
    for (int a = 0; a < 3; ++a)
        std::printf("  <= %g: %llu (due %.2g, binomial p %.2g)", far_levels[a], (unsigned long long)count.far[a],
                    far_levels[a] * double(count.results),
                    binomial_at_least(count.results, count.far[a], far_levels[a]));
    std::printf("\n");
}

// Finds how many results the battery gives at a length by running it once over a generated stream,
// for the summary line only. `bytes` should be a multiple of the block size, as the alarm length
// is.
size_t results_a_stream(int word_bits, size_t bytes)
{
    stream_tests tests = make_stream_tests({word_bits});
    std::vector<uint8_t> zeros(block);
    // The count of results depends on the length only, not on the bytes.
    xoshiro256_star_star g(1);
    for (size_t read = 0; read < bytes; read += block) {
        for (size_t i = 0; i < block; i += 8) {
            const uint64_t w = g.next();
            std::memcpy(&zeros[i], &w, 8);
        }
        for (auto& test : tests)
            test->read(zeros.data(), block);
    }
    return results_of(tests).size();
}

// Leaves with status 2, against 1 for a failed random source. Callers may pass the c_str() of a
// temporary string, which lives until the full expression ends, and this function does not return.
[[noreturn]] void usage_error(const char* message)
{
    std::fprintf(stderr, "calibration: %s\nTry 'calibration --help'.\n", message);
    std::exit(2);
}

options parse(int argc, char** argv)
{
    options opt;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help") {
            std::printf("Usage: calibration [--streams N] [--alarm-streams M] [--alarm-mib S] [-j THREADS]\n"
                        "The battery's p-values on N ideal streams a line (default 10000) at 64 KiB, 256 KiB and\n"
                        "1 MiB, and its false alarms over M streams (default 2000) of S MiB (default 16) for\n"
                        "8- and 32-bit words; N = 0 leaves the p-values out, M = 0 the false alarms.\n");
            std::exit(0);
        }
        // Apart from --help, which has left by now, each option takes a value, so a last argument
        // standing alone is an error whether or not its name is known.
        if (i + 1 >= argc)
            usage_error(("no value after " + arg).c_str());
        char* end = nullptr;
        const unsigned long long value = std::strtoull(argv[++i], &end, 10);
        if (!end || *end != '\0')
            usage_error(("not a count: " + std::string(argv[i])).c_str());
        // 0 is accepted for the two stream counts, where it switches that part of the run off. For
        // --alarm-mib and -j a 0 fails the condition and falls through to the error at the end of
        // the chain.
        if (arg == "--streams")
            opt.streams = value;
        else if (arg == "--alarm-streams")
            opt.alarm_streams = value;
        else if (arg == "--alarm-mib" && value >= 1)
            opt.alarm_mib = size_t(value);
        else if (arg == "-j" && value >= 1)
            opt.jobs = unsigned(value);
        else
            usage_error(("bad option or value: " + arg).c_str());
    }
    return opt;
}

}  // namespace

int main(int argc, char** argv)
{
    const options opt = parse(argc, argv);
    uint64_t run_seed = 0;
    // The seed argument is unused here, since it only feeds xoshiro256** and this stream reads the
    // system's source. The 8 bytes of run_seed satisfy fill's rule of a multiple of 8.
    calibration_stream seeder(ideal_source::system, 0);
    if (!seeder.fill(reinterpret_cast<uint8_t*>(&run_seed), sizeof run_seed))
        fail_source();
    std::printf("calibration of the battery on ideal streams (system random source and xoshiro256**, seed %016llx)\n"
                "%llu streams a line, %u threads, load %s\n",
                (unsigned long long)run_seed, (unsigned long long)opt.streams, opt.jobs, load_average().c_str());
    const bench_clock::time_point start = bench_clock::now();

    std::vector<judged_line> lines;
    for (int word_bits : {8, 32}) {
        if (opt.streams == 0)
            break;
        const bench_clock::time_point phase = bench_clock::now();
        // Mixing the word size into the seed gives the two widths different xoshiro256** streams.
        // The system's half ignores the seed, so the printed one does not determine those bytes.
        line_table table = collect_p_values(word_bits, opt, run_seed ^ uint64_t(word_bits));
        // The table iterates by name within a length, but the report should follow the battery's
        // order. The pointers refer into `table`, which must stay alive and unchanged until the
        // lines are judged below.
        std::vector<std::pair<line_key, const line_samples*>> ordered;
        for (const auto& [key, samples] : table)
            ordered.push_back({key, &samples});
        std::stable_sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) {
            return a.first.first != b.first.first ? a.first.first < b.first.first : a.second->order < b.second->order;
        });
        for (const auto& [key, samples] : ordered)
            lines.push_back({word_bits, lengths[key.first], key.second, judge_line(*samples)});
        std::fprintf(stderr, "calibration: %d-bit words in %.0f s\n", word_bits, seconds_since(phase));
    }
    const double p_seconds = seconds_since(start);

    // With hundreds of lines some p below 0.01 come by chance; a line misses
    // below a threshold that keeps the chance of any line missing by chance
    // under 5 %.
    const double threshold = std::min(1e-4, 0.05 / double(std::max<size_t>(1, lines.size())));
    if (opt.streams > 0) {
        std::printf("\n%zu lines. A line is judged by the KS test of its p-values against the uniform and by its tail\n"
                    "rates (the share of q <= 0.001, 0.01, 0.1, which must not exceed the level: the binomial p of\n"
                    "the worst, times 3). A discrete statistic (its p-values repeat) is judged by its tail rates\n"
                    "alone, being conservative by construction if right. With %zu lines about %zu KS p below 0.01\n"
                    "are expected by chance; a line misses below p = %.2g (a 5 %% chance that any line does).\n\n",
                    lines.size(), lines.size(), lines.size() / 100, threshold);
        std::printf("%-4s %-8s %-34s %6s %8s %9s %9s %9s  %-7s %-7s %-7s %9s  %s\n", "word", "length", "result", "n",
                    "KS D", "KS p", "system p", "xoshiro p", "q<=.001", "q<=.01", "q<=.1", "tail p", "goal");
        calibration_count count;
        for (const judged_line& line : lines) {
            const line_figure& f = line.figure;
            const bool ok = met(f, threshold);
            ++count.lines;
            if (ok)
                ++count.met;
            else
                count.missed.push_back(std::to_string(line.word_bits) + "-bit " + length_name(line.length) + " " +
                                       line.name);
            std::printf("%-4d %-8s %-34s %6zu %8.5f %9.3g %9.3g %9.3g  %-7.4f %-7.4f %-7.4f %9.3g  %s%s%s\n",
                        line.word_bits, length_name(line.length).c_str(), line.name.c_str(), f.n, f.ks.distance, f.ks.p,
                        f.ks_source[0].p, f.ks_source[1].p, f.tail_rate[0], f.tail_rate[1], f.tail_rate[2], f.tail_p,
                        ok ? "met" : "missed", f.discrete ? " (discrete: tails)" : "", f.nan ? " (NaN p)" : "");
        }
        for (const std::string& name : count.missed)
            std::printf("  missed: %s\n", name.c_str());
        std::printf("calibration: %zu of %zu uniform (goal: all): %s\n", count.met, count.lines,
                    count.met == count.lines ? "met" : "missed");
        std::printf("p-values in %.0f s\n", p_seconds);
        // The alarm phase can run long without output; flushing puts the finished p-value table
        // out first, even into a file or pipe.
        std::fflush(stdout);
    }

    if (opt.alarm_streams > 0) {
        const bench_clock::time_point phase = bench_clock::now();
        std::printf("\nfalse alarms over %llu ideal streams of %zu MiB a width (Holm over all of a stream's "
                    "results; FAILED below 1e-6, SUSPECT below 1e-3 on adjusted q)\n",
                    (unsigned long long)opt.alarm_streams, opt.alarm_mib);
        // Totals over both widths. Only the numbers are added up below: the alarm texts are not
        // copied, having been printed under their own width.
        alarm_count all_last, all_doublings;
        for (int word_bits : {8, 32}) {
            alarm_count last_only, doublings;
            line_table at_end;
            // The added constant keeps these xoshiro256** seeds apart from the p-value phase: for
            // 8-bit words run_seed is combined with 0xA1B0 here and with 8 there.
            count_alarms(word_bits, opt, run_seed ^ uint64_t(0xA1A8 + word_bits), last_only, doublings, at_end);
            const size_t at_last = results_a_stream(word_bits, opt.alarm_mib * 1024 * kib);
            const std::string width = std::to_string(word_bits) + "-bit words";
            print_alarms((width + ", the results at " + std::to_string(opt.alarm_mib) + " MiB").c_str(), last_only,
                         at_last);
            print_alarms((width + ", every doubling from 1 MiB").c_str(), doublings, 0);
            print_end_uniformity(width + ", each statistic's p-values at " + std::to_string(opt.alarm_mib) + " MiB",
                                 at_end);
            // Runs the same additions for both totals, the pointer comparison picking the matching
            // tally of this width.
            for (alarm_count* into : {&all_last, &all_doublings}) {
                const alarm_count& from = into == &all_last ? last_only : doublings;
                into->streams += from.streams;
                into->failed += from.failed;
                into->suspect += from.suspect;
                into->results += from.results;
                for (int a = 0; a < 3; ++a)
                    into->far[a] += from.far[a];
            }
        }
        print_alarms("both widths, the last length", all_last, 0);
        print_alarms("both widths, every doubling", all_doublings, 0);
        // The bound is computed for zero alarms whatever was counted above, to show what this
        // number of runs could prove at best. The default 2000 streams a width make 4000 runs, and
        // 3 / 4000 is 0.075 %.
        std::printf("With no alarm in n runs the rate is below 3/n at 95 %%: %llu runs bound it by %.3g %%; "
                    "a bound of 0.1 %% needs 3000 runs without one.\n"
                    "Holm over independent results keeps the chance that any adjusted q falls below 1e-3 at about\n"
                    "1e-3 itself: a battery whose nulls hold has SUSPECT streams at about the goal's rate, and its\n"
                    "FAILED ones (below 1e-6) a thousand times rarer; the far rates of all results above say\n"
                    "whether the nulls hold where the verdict reads them.\n",
                    (unsigned long long)all_last.streams, 100 * rate_upper_bound(all_last.streams, 0));
        std::printf("false alarms in %.0f s\n", seconds_since(phase));
    }
    std::printf("calibration took %.0f s\n", seconds_since(start));
}
