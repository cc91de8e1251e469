// Writes the page of a report made by hand to the file named by its one
// argument: all eleven generators, every verdict, re-runs settled and not,
// errors with long and hostile texts, a same stream, and the full battery's
// longest command lines. The page's browser test reads it.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "generators/generator_table.h"
#include "prngreport/columns/cost.h"
#include "prngreport/columns/frequency_picture.h"
#include "prngreport/columns/picture.h"
#include "prngreport/engines/dieharder/hand_commands.h"
#include "prngreport/engines/dieharder/test_list.h"
#include "prngreport/model/verdicts.h"
#include "prngreport/report/outputs.h"
#include "prngreport/report/tests/measured_generator.h"

namespace {

// p-values that an ideal generator could give, the same in every run.
double next_p(uint64_t& state)
{
    // The step is taken modulo 2^64, which unsigned overflow gives by definition. The state
    // belongs to the caller, so each call moves it on and the same seed repeats the same p-values.
    state = state * 6364136223846793005u + 1442695040888963407u;
    // The top 53 bits over 2^53 give a fraction from 0 up to but not including 1, scaled to run
    // from 0.001 to 0.999. Such a p can fall in the weak range below, but not in the failed one.
    return 0.001 + 0.998 * static_cast<double>(state >> 11) / 9007199254740992.0;
}

// A stream's results: every test of a full battery's few, the test at
// position `low` (if any) far out in a tail by `p_low`.
stream_outcome stream_of(uint64_t seed, int low = -1, double p_low = 0)
{
    // Built on the first call and shared by the later ones.
    static const std::vector<dieharder_test> tests = full_tests({0, 4, 8, 10, 15, 100, 102, 201, 204, 206});
    stream_outcome stream = listed_stream();
    // The problem that a listed stream may carry must go, as this one is shown with results.
    dieharder(stream).problem.clear();
    uint64_t bytes = seed * 4096;
    for (const dieharder_test& test : tests) {
        // diehard_runs gives two lines, sts_serial one per ntuple.
        const int lines = test.number == 15 ? 2 : test.number == 102 ? 4 : 1;
        // Counted once for each test, before its lines, so the lines of one test share one figure.
        // With seed 1, a test 0 that comes first ends at 4096 + 8388608 = 8392704 bytes.
        bytes += 4096 * 2048 * uint64_t(test.number + 1);
        for (int line = 0; line < lines; ++line) {
            test_outcome result;
            result.number = test.number;
            result.test = dieharder_test_name(test.number);
            // sts_serial's four lines get ntuples 1 to 4; for the others a negative ntuple is
            // shown as 0.
            result.ntuple = test.number == 102 ? line + 1 : std::max(test.ntuple, 0);
            result.line = line;
            result.psamples = test.number == 201 ? 1000 : 100;
            // The size of the list before the push is this result's position, so `low` counts
            // result lines and not tests; -1 matches none. At the matching line next_p is not
            // called, and the following line gets the p-value this one would have had.
            result.p = static_cast<int>(dieharder(stream).tests.size()) == low ? p_low : next_p(seed);
            // Both tails count. 1e-12 is failed; 0.000008 and 0.999995 are only weak, as they lie
            // inside 0.000001 and 0.999999 but outside 0.005 and 0.995.
            result.said = result.p < 0.000001 || result.p > 0.999999 ? assessment::failed
                          : result.p < 0.005 || result.p > 0.995     ? assessment::weak
                                                                     : assessment::passed;
            result.bytes_drawn = bytes;
            dieharder(stream).tests.push_back(result);
        }
    }
    // Judged only when the list is complete, since judge_results takes all results together; the
    // stream's verdict is then drawn from them.
    judge_results(dieharder(stream).tests);
    dieharder(stream).judged = worst_of(dieharder(stream).tests);
    return stream;
}

// Each suspect result re-run: `p` its p-value, or the re-run's problem.
void rerun_suspects(stream_outcome& stream, double p, const std::string& problem = "")
{
    for (test_outcome& test : dieharder(stream).tests) {
        // Other results keep their verdict and get no re-run, so a stream without a suspect passes
        // through unchanged.
        if (test.judged != verdict::suspect)
            continue;
        retest again;
        // The re-run starts where the first run stopped drawing, on bytes that the first result
        // did not use.
        again.skip = test.bytes_drawn;
        // Twice the samples of the first run: 100 become 200, or 1000 become 2000 for test 201.
        again.psamples = 2 * test.psamples;
        again.p = p;
        again.q = two_sided(p);
        // No correction is applied to the re-run, so the adjusted value equals q.
        again.adjusted = again.q;
        again.bytes_drawn = 2 * test.bytes_drawn;
        again.problem = problem;
        // Stored before settled is called, because settled is handed the whole test and finds the
        // re-run in it.
        test.rerun = again;
        test.judged = settled(test);
    }
    // Taken again, as the verdict from stream_of dates from before the re-runs.
    dieharder(stream).judged = worst_of(dieharder(stream).tests);
}

// A stream whose run broke off: the first three results of `partial` stay and the error replaces
// the verdict they had earned. `partial` needs at least three results, or resize would pad the
// list with empty ones.
stream_outcome died(const std::string& problem, stream_outcome partial)
{
    dieharder(partial).tests.resize(3);
    dieharder(partial).judged = verdict::error;
    dieharder(partial).problem = problem;
    return partial;
}

// First every generator gets ordinary figures, then named ones are overwritten with the special
// cases, and last come the steps that read the finished results. A new special case belongs
// between the loop and note_hand_commands.
report sample_report()
{
    report whole;
    whole.command_line = {"--battery", "full", "--out", "report"};
    whole.battery = battery_choice::full;
    whole.epochs = 7;
    whole.jobs = 15;
    whole.seconds = 4321.5;
    whole.ent_version = "ent -- Calculate entropy of file.  Call with ent -u for instructions.";
    whole.dieharder_version = "dieharder version 3.31.1 Copyright 2003 Robert G. Brown";
    whole.processor = "Intel(R) Xeon(R) Platinum 8375C CPU @ 2.90GHz with a rather long model name to wrap";
    whole.date = "2026-12-24T09:30:00+01:00";
    // The tags must appear on the page as text.
    whole.problems = {"dieharder -l: timed out after 10 s <b>not bold</b>"};
    std::vector<const generator_row*> rows;
    for (const generator_row& row : generator_table)
        rows.push_back(&row);
    whole.generators = records_of(rows, {{"my_generator@home", "my-generator --seed 42 --format raw | tee /dev/null"}});

    std::vector<uint8_t> pixels(picture_pixels);
    std::vector<uint8_t> blank_spectrum(spectrum_pixels, 255);
    uint64_t seed = 1;
    for (generator_report& generator : whole.generators) {
        generator.streams = {listed_stream(), listed_stream()};
        generator.rate.measured = true;
        generator.rate.figures = {251.5, 248.2, 260.9};
        generator.rate.median = 251.5;
        generator.rate.min = 248.2;
        generator.rate.max = 260.9;
        // A generator given as a command line has no table row. It gets a rate, a picture and a
        // sample stream here, but no cost or ent figures. The pixels are not refilled, so its
        // picture shows what the buffer last held.
        if (generator.row == nullptr) {
            generator.picture =
                picture_of(pixels.data(), static_cast<uint64_t>(large_pixels * std::exp(-1.0)), blank_spectrum.data());
            generator.streams.sample = stream_of(seed++);
            dieharder(generator.streams.full).problem = "a stream of bytes has no other form";
            continue;
        }
        generator.cost.measured = true;
        generator.cost.figures = {12, 13, 12, 12, 12, 12, 12};
        // The summary comes from the figures, unlike the rate's above, which is written out by
        // hand and must be kept in step with its three figures.
        summarise(generator.cost);
        if (has_picture(generator)) {
            // One buffer serves all rows, so it is zeroed before each plot.
            std::fill(pixels.begin(), pixels.end(), 0);
            plot_picture(*generator.row, pixels.data());
            // The count is large_pixels / e plus 900 times the seed, so that the pictures' figures
            // differ. The seed moves on by two per table row: 900 more at seed 1, 2700 more at
            // seed 3.
            generator.picture =
                picture_of(pixels.data(), static_cast<uint64_t>(large_pixels * std::exp(-1.0)) + seed * 900,
                           blank_spectrum.data());
        }
        generator.ent.state = ent_figures::ran;
        generator.ent.problem.clear();
        generator.ent.entropy = 7.999824;
        generator.ent.chi_square = 243.386368;
        generator.ent.chi_square_p = 0.6889;
        // The two-sided value of the p above: 2 x (1 - 0.6889) = 0.6222.
        generator.ent.chi_square_q = 0.6222;
        generator.ent.mean = 127.322109;
        generator.ent.monte_carlo_pi = 3.145597;
        // In per cent: 3.145597 is about 0.13 % above pi.
        generator.ent.pi_error = 0.13;
        generator.ent.serial_correlation = -0.00094;
        generator.ent.serial_error = 0.001;
        generator.streams.sample = stream_of(seed++);
        generator.streams.full = stream_of(seed++);
    }
    // Gives a reference into the report, so that changes land in it. An unknown name aborts, so a
    // renamed generator cannot silently drop its case from the page.
    auto generator = [&](const char* name) -> generator_report& {
        for (generator_report& each : whole.generators)
            if (each.name == name)
                return each;
        std::abort();
    };
    generator("original_nrandom").streams.sample = stream_of(101, 0, 0);
    generator("original_nrandom").streams.full = stream_of(102, 5, 1e-12);
    // A p in the upper tail, re-run with one in the lower tail.
    generator("fixed_nrandom").streams.full = stream_of(103, 7, 0.999995);
    rerun_suspects(generator("fixed_nrandom").streams.full, 0.0002);
    generator("tesk_nrandom").streams.full = stream_of(104, 12, 0.000008);
    // A middling p-value for the re-run, against the very small one given to crt_rand_asm below.
    rerun_suspects(generator("tesk_nrandom").streams.full, 0.4711);
    generator("tesk_nrandom_opt").streams.sample =
        died("dieharder died: test 201 -n 3: killed by signal 9 (Killed): <script>alert('not a script')</script> & "
             "a long text that goes on and on to show how the page wraps what a tool said without widening",
             stream_of(105));
    generator("crt_rand").cost.figures = {18, 19, 31, 18, 19, 18, 19};
    // The figures were replaced, so the summary made in the loop has to be made again.
    summarise(generator("crt_rand").cost);
    generator("crt_rand_asm").streams.sample = stream_of(106, 2, 0);
    generator("crt_rand_asm").streams.full = stream_of(108, 4, 0.000004);
    rerun_suspects(generator("crt_rand_asm").streams.full, 0.0000001);
    generator("crt_rand_asm_opt").streams.sample = stream_of(107, 9, 0.00001);
    // The 0 only fills the place of a p-value; the problem text says why there is none.
    rerun_suspects(generator("crt_rand_asm_opt").streams.sample, 0, "stopped: test 204: timed out after 60 s");
    // Not run, with neither a reason nor results.
    dieharder(generator("pd_rand_base_div").streams.full).judged = verdict::not_run;
    dieharder(generator("pd_rand_base_div").streams.full).problem.clear();
    dieharder(generator("pd_rand_base_div").streams.full).tests.clear();
    generator("pd_rand").streams.full = listed_stream();
    // The verdict is copied from the sample stream, which the loop has already judged; the results
    // themselves are not, and same_as names where they stand.
    dieharder(generator("pd_rand").streams.full).judged = dieharder(generator("pd_rand").streams.sample).judged;
    dieharder(generator("pd_rand").streams.full).problem.clear();
    generator("pd_rand").streams.full.same_as = "pd_rand, sample";
    generator("csp_rand").cost = cost_figures{};
    generator("csp_rand").cost.problem = "cost not measured: the timing child was killed by signal 9";
    // Only the state and the problem change; the ent numbers from the loop stay in the record.
    generator("csp_rand").ent.state = ent_figures::failed;
    generator("csp_rand").ent.problem = "ent failed: exit status 3: \xff\xfe not UTF-8";
    // The other engines: a failure with long findings, one of PractRand's,
    // one not installed.
    engine_result& ours = streamtest(generator("original_nrandom").streams.sample);
    ours.judged = verdict::failed;
    ours.problem.clear();
    // 256 MiB, or 268435456 bytes. The test ends at the length where it failed, so both figures
    // agree.
    ours.fails_at = uint64_t(256) << 20;
    ours.bytes_tested = uint64_t(256) << 20;
    ours.findings = {"[Low1/32] matrix rank 64x64 over the words' low bits, p = 3.1e-12",
                     "[Low8/32] gap test of the byte values <16>, p = 4.0e-9", "runs up and down, p = 2.2e-7"};
    engine_result& theirs = practrand(generator("original_nrandom").streams.full);
    theirs.judged = verdict::failed;
    theirs.problem.clear();
    theirs.fails_at = uint64_t(512) << 20;
    theirs.bytes_tested = uint64_t(512) << 20;
    theirs.findings = {"BCFN(2+0,13-3,T) R=+2431 p = 1.4e-1154 FAIL !!!!!!!!"};
    // Each with the command that repeats it, a long one, and the docs it
    // links its findings to.
    ours.command = "build/linux/bin/streamtest original_nrandom --form sample --to 1073741824";
    theirs.command = "build/linux/bin/samplestream original_nrandom --form full | "
                     "/opt/a/rather/long/path/of/its/own/PractRand/bin/RNG_test stdin16 -te 1 -multithreaded -tlmin "
                     "1MB -tlmax 1GB";
    whole.docs = "file:///home/a%20user/generator-suite/docs/";
    // Runs after the failure above has been set, so that this stream keeps its verdict and the
    // others say why they have none.
    for (generator_report& each : whole.generators)
        for (stream_outcome* stream : {&each.streams.sample, &each.streams.full})
            if (practrand(*stream).judged == verdict::not_run)
                practrand(*stream).problem = "RNG_test not found on PATH (or give --practrand PATH)";
    // Has to follow all changes to the dieharder results, which it is given for each form.
    for (generator_report& each : whole.generators)
        for (const bool full_form : {false, true})
            note_hand_commands(each, full_form, dieharder(full_form ? each.streams.full : each.streams.sample),
                               whole.battery);
    // Last, once all engines' results are in place.
    settle_verdicts(whole.generators);
    return whole;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: page_sample FILE\n");
        return 2;
    }
    std::ofstream out(argv[1], std::ios::binary);
    out << format_html(sample_report());
    // Flushed before the exit code is chosen, so that a failed write counts. A file that could not
    // be opened leaves the stream failed as well and also gives 1.
    return out.flush() ? 0 : 1;
}
