// The linear tests alone: what each test object reads a second on one core
// of an ideal stream, and the length at which each of the suite's linear
// or congruential streams (and MT19937) first fails them, at doublings
// from 1 MiB to 1 GiB, beside the goals.
//
// BENCH_ARGS: [gibibytes for the rate, default 1]
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "bench/bench_figures.h"
#include "generators/generator_table.h"
#include "generators/output_forms.h"
#include "stream_tests/linear_tests.h"
#include "stream_tests/tests/ideal_stream.h"
#include "stream_tests/tests/reference_streams.h"

namespace {

// A power of two that divides both the 64 MiB buffer of measure_rates and the 1 MiB at which
// fails_at begins; both step through their data in whole blocks.
constexpr size_t block = 1 << 16;
constexpr double mib = 1 << 20;

// Takes a label for a test object from its last result, dropping anything from " lowest" on, so
// that variants of one statistic share a name. Without results the label is "?".
std::string family_of(const stream_test& test)
{
    std::vector<test_result> results;
    test.results(results);
    if (results.empty())
        return "?";
    std::string name = results.back().name;
    const size_t cut = name.rfind(" lowest");
    return cut == std::string::npos ? name : name.substr(0, cut);
}

// Times each test object alone over the same bytes. With `ranks_too` false the rank tests are
// still run but their lines are left out.
void measure_rates(int word_bits, double gibibytes, bool ranks_too)
{
    // Filled before the clocks start, so that generating the stream is not charged to the tests.
    std::vector<uint8_t> ideal(64 << 20);
    ideal_stream{1}.fill(ideal.data(), ideal.size());
    stream_tests tests;
    add_linear_tests({word_bits}, tests);
    const size_t total = size_t(gibibytes * (1 << 30));
    for (auto& test : tests) {
        const bench_clock::time_point start = bench_clock::now();
        const std::clock_t processor_start = std::clock();
        // Cycles through the buffer when the total exceeds it: 1 GiB passes over the 64 MiB
        // sixteen times. The offset is a multiple of the block, so a read does not run past the
        // end.
        for (size_t done = 0; done < total; done += block)
            test->read(ideal.data() + done % ideal.size(), block);
        const double processor_seconds = double(std::clock() - processor_start) / CLOCKS_PER_SEC;
        const double seconds = seconds_since(start);
        const std::string family = family_of(*test);
        // The label comes from the test's results, so this check follows the reading. rfind with
        // position 0 asks whether the name begins with "rank".
        if (!ranks_too && family.rfind("rank", 0) == 0)
            continue;
        // The processor time, not the wall's, on a machine that others share.
        const double rate = total / processor_seconds / 1e6;
        std::printf("  %-18s word %2d  %7.0f MB/s of processor time (%5.0f of wall time)  goal >= 1000 MB/s: %s\n",
                    family.c_str(), word_bits, rate, total / seconds / 1e6, rate >= 1000 ? "met" : "missed");
    }
}

// The first doubling length at which a Holm step-down over every result so
// far (here, all lengths of these tests alone) has an adjusted q below
// 10^-6: that is, where the least q times the number of results is.
struct failure {
    double length = 0;  // 0: none
    std::string test;
    double q = 1;
};

// Feeds one continuing stream to the tests and judges at 1 MiB, 2 MiB and so on up to and
// including `last`. It stops at the first failing length, leaving `fill` advanced by only as much
// as was read.
failure fails_at(int word_bits, const std::function<void(uint8_t*, size_t)>& fill, double last)
{
    stream_tests tests;
    add_linear_tests({word_bits}, tests);
    std::vector<uint8_t> bytes(block);
    double read = 0;
    double results_so_far = 0;
    for (double length = mib; length <= last; length *= 2) {
        for (; read < length; read += block) {
            fill(bytes.data(), block);
            for (auto& test : tests)
                test->read(bytes.data(), block);
        }
        std::vector<test_result> results;
        for (auto& test : tests)
            test->results(results);
        // Counts results of earlier lengths too, so the bar rises: at 50 results a length, q must
        // be below 2e-8 at 1 MiB and below 1e-8 at 2 MiB.
        results_so_far += double(results.size());
        failure worst{length, "", 1};
        for (const test_result& r : results)
            if (r.q < worst.q)
                worst = {length, r.name, r.q};
        // The least q of the current length is enough. An earlier q that did not fail with the
        // smaller multiplier of its own length cannot do so with today's larger one.
        if (worst.q * results_so_far < 1e-6)
            return worst;
    }
    return {};
}

// Meant for the doublings of 1 MiB, whose log2 is whole: 1048576 gives "2^20 bytes (1 MiB)". The
// exponent is cut to an integer, so other lengths would show a rounded-down power.
std::string length_text(double length)
{
    char text[64];
    if (length >= 1 << 30)
        std::snprintf(text, sizeof text, "2^%d bytes (%g GiB)", int(std::log2(length)), length / (1 << 30));
    else
        std::snprintf(text, sizeof text, "2^%d bytes (%g MiB)", int(std::log2(length)), length / mib);
    return text;
}

// `goal`: the length it must fail by, or 0 for a stream that must not fail.
void report(const char* stream, int word_bits, const std::function<void(uint8_t*, size_t)>& fill, double goal,
            const char* practrand)
{
    const double last = goal > 0 ? goal : 1 << 30;
    const bench_clock::time_point start = bench_clock::now();
    // A stream with a goal of 1 MiB is still followed to 1 GiB, so one that misses its goal can
    // show the length at which it does fail.
    const failure f = fails_at(word_bits, fill, goal > 0 ? std::max(goal, double(1 << 30)) : last);
    const double seconds = seconds_since(start);
    std::string verdict;
    if (f.length > 0) {
        char text[256];
        std::snprintf(text, sizeof text, "fails at %s: %s, q = %.2g", length_text(f.length).c_str(), f.test.c_str(),
                      f.q);
        verdict = text;
    } else {
        verdict = "no failure to " + length_text(last);
    }
    // A positive goal asks for a failure no later than that length, so a first failure at 2 MiB
    // misses a goal of 1 MiB. Otherwise a stream meets its goal by not failing at all.
    const bool met = goal > 0 ? (f.length > 0 && f.length <= goal) : f.length == 0;
    std::printf("  %-26s word %2d  %-62s (%.1f s)", stream, word_bits, verdict.c_str(), seconds);
    // A negative goal matches neither branch, so the finding is printed without a judgement.
    if (goal > 0)
        std::printf("  goal: fails by %s: %s", length_text(goal).c_str(), met ? "met" : "missed");
    else if (goal == 0)
        std::printf("  goal: passes: %s", met ? "met" : "missed");
    if (practrand)
        std::printf("  [PractRand 0.94: %s]", practrand);
    std::printf("\n");
}

// Finds a generator by name and wraps its output as a fill function for report. The closures hold
// a reference to the table's own row, so the table must outlive them. An unknown name ends the
// program with status 2.
std::function<void(uint8_t*, size_t)> row_form(const char* name, bool full)
{
    for (const generator_row& row : generator_table)
        if (std::string(row.name) == name) {
            // The full form keeps a bit_stream inside the closure, so its state carries over from
            // one block to the next; `mutable` lets the call change it. The sample form needs no
            // such state here.
            if (full)
                return [&row, bits = bit_stream{}](uint8_t* b, size_t n) mutable {
                    fill_full_form(row, bits, b, uint32_t(n));
                };
            return [&row](uint8_t* b, size_t n) { fill_sample_form(row, b, uint32_t(n)); };
        }
    std::fprintf(stderr, "no row %s\n", name);
    std::exit(2);
}

}  // namespace

int main(int argc, char** argv)
{
    const double gibibytes = argc > 1 ? std::atof(argv[1]) : 1;
    // Line buffering lets each finished row appear while the next one runs, also when output goes
    // to a pipe. It has to be set before anything is printed.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    std::printf("linear tests, load %s\n", load_average().c_str());
    std::printf("rate on one core, %g GiB of an ideal stream (SplitMix64) each:\n", gibibytes);
    // The rank tests are reported at this width only; the loop below leaves them out for the wider
    // words.
    measure_rates(8, gibibytes, true);
    for (int word_bits : {16, 32, 64})
        measure_rates(word_bits, gibibytes, false);

    std::printf("fails at, on these tests alone (Holm over their results at every length so far);\n"
                "a row's forms continue its one sequence, drawn in this order:\n");
    const double at_1_mib = mib;
    const double at_1_gib = 1 << 30;
    // Declared outside the lambda so that successive blocks continue one sequence. The loop below
    // makes a new generator for each width, so each of those starts from the beginning.
    mt19937_words mt32;
    report(
        "mt19937 as 32-bit words", 32, [&](uint8_t* b, size_t n) { mt32.fill(b, n); }, at_1_gib, "none to 32 GiB");
    for (int word_bits : {8, 16, 64}) {
        mt19937_words mt;
        report(("mt19937 as " + std::to_string(word_bits) + "-bit words").c_str(), word_bits,
               [&](uint8_t* b, size_t n) { mt.fill(b, n); }, at_1_gib, nullptr);
    }
    // The order of these calls matters: the sample and full forms of a row draw on the same
    // sequence, so swapping them would change the bytes each one tests.
    report("pd_rand sample", 32, row_form("pd_rand", false), at_1_mib, "1 MiB");
    report("pd_rand full", 32, row_form("pd_rand", true), at_1_mib, nullptr);
    for (const char* name : {"pd_rand_base_div", "pd_rand_base_mul"}) {
        report((std::string(name) + " sample").c_str(), 8, row_form(name, false), at_1_mib, "1 MiB");
        report((std::string(name) + " full").c_str(), 8, row_form(name, true), at_1_mib, "1 MiB");
    }
    // The goal of -1 marks these two rows as information only: they are run to 1 GiB and reported
    // without met or missed.
    report("crt_rand sample", 8, row_form("crt_rand", false), -1, "1 MiB");
    report("crt_rand full", 8, row_form("crt_rand", true), -1, "16 MiB");
    // The goal of 0 demands the opposite of the rows above it: no failure up to 1 GiB.
    report("csp_rand sample", 8, row_form("csp_rand", false), 0, "none to 32 GiB");
    report("csp_rand full", 8, row_form("csp_rand", true), 0, "none to 32 GiB");
    return 0;
}
