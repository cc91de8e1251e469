/*
 * Turns one command line into one run of the tests and an exit status. The parsed request becomes
 * a plan and a byte source, run_tests draws and tests the bytes, and judge_run gives the verdict
 * on the results. While the run goes on, its hooks print each finished length, redraw the progress
 * on the error output and decide whether to go on. They share the list of lengths seen and the
 * state of standard output with the code that set them up. The closing lines or the JSON follow
 * once run_tests has returned.
 */
#include "streamtest/streamtest_run.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "command_line/gnu_options.h"
#include "command_line/version.h"
#include "generators/find_generator.h"
#include "platform/error_output.h"
#include "platform/interrupt.h"
#include "platform/output_stream.h"
#include "streams/lengths.h"
#include "streamtest/arguments.h"
#include "streamtest/report.h"

namespace {

constexpr char usage_line[] =
    "usage: streamtest [NAME [--form sample|r256|full]] [--word 8|16|32|64] [--from N] [--to N] "
    "[--keep-going] [--json] [--jobs N]";

void report_error(const std::string& text)
{
    write_error_line(("streamtest: " + text).c_str());
}

// Only a failure is reported here. A reader that has gone comes back as a status without a
// message, and each caller chooses what it means for the exit code.
output_status write_out(const std::string& text)
{
    char reason[256];
    const output_status status = output_write(text.data(), static_cast<uint32_t>(text.size()), reason, sizeof reason);
    if (status == output_status::failed)
        report_error(std::string("cannot write to standard output: ") + reason);
    return status;
}

int show_help()
{
    const std::string end = output_line_end();
    std::string text = std::string(usage_line) + end;
    auto add = [&](const char* line) { text += std::string(line) + end; };
    add("Tests a stream of bytes at every doubling of its length, from --from to --to, and says the first");
    add("length at which it fails.");
    add("");
    add("  NAME           a built-in generator, drawn in this process from its state at load: the same");
    add("                 bytes as samplestream NAME --form F; without NAME, standard input");
    add("  --form F       sample (the default), r256 or full, as samplestream takes them");
    add("  --word W       the stream's words, 8, 16, 32 or 64 bits, least significant byte first:");
    add("                 which bits are each word's low ones (default 8; a generator's form knows its own)");
    add("  --from N       the first length (default 1MiB); N in bytes, or with KiB, MiB, GiB or TiB");
    add("  --to N         the last length (default 1GiB); each length a multiple of 64 bytes");
    add("  --keep-going   test every length, not only up to the first with a failure");
    add("  --json         one JSON object on standard output in place of the lines");
    add("  --jobs N       threads for the tests (default: the processors)");
    add("  --help         show this text");
    add("  --version      the version and the commit it was built from");
    add("");
    add("Each test runs on the whole stream and on its folds, the low bits of each word ([Low1/8]: the");
    add("low bit of each byte). Holm's step-down over all of a run's results judges each: FAILED below");
    add("an adjusted 1e-6, SUSPECT below 1e-3. A length's line shows the results with q below 1e-3.");
    add("");
    add("Exit status: 0 when tested as asked, whatever the verdict; 1 when the stream ended early or");
    add("could not be read, or memory or a thread could not be had (\"aborted\" in the JSON); 2 for a");
    add("bad command line. Ctrl+C (SIGINT), SIGTERM and SIGHUP each end the run alike: the lengths done");
    add("are printed, then that it was interrupted (\"interrupted\" in the JSON), and the exit status is");
    add("128 + the signal's number (130 for Ctrl+C).");
    add("");
    add("e.g.: samplestream crt_rand | streamtest      streamtest pd_rand --to 64MiB --json");
    return write_out(text) == output_status::failed ? 1 : 0;
}

// The progress line on a terminal: bytes, rate, time left.
class progress_line {
public:
    // The clock starts here, so the object is made just before the run. Where the error output is
    // no terminal, show() returns at once, dirty_ stays false and clear() writes nothing either.
    explicit progress_line(uint64_t to) : to_(to), shown_(error_is_terminal()), start_(clock::now()) {}

    void show(uint64_t read)
    {
        if (!shown_)
            return;
        // The rate is the mean since the start, not the latest speed: 512 of 1024 MiB read in 4 s
        // shows 134 MB/s and about 4 s left.
        const double seconds = std::chrono::duration<double>(clock::now() - start_).count();
        const double rate = seconds > 0 ? static_cast<double>(read) / seconds : 0;
        char text[160];
        std::snprintf(text, sizeof text, "\rstreamtest: %.0f of %.0f MiB, %.0f MB/s",
                      static_cast<double>(read) / 1048576, static_cast<double>(to_) / 1048576, rate / 1e6);
        std::string line = text;
        // Both conditions guard the sum below: a zero rate would be a divisor, and with `read`
        // past to_ the unsigned difference would wrap to a huge number.
        if (rate > 0 && read < to_) {
            std::snprintf(text, sizeof text, ", about %.0f s left", static_cast<double>(to_ - read) / rate);
            line += text;
        }
        // Padding wipes what a longer earlier line left behind, and anything over 79 characters,
        // the leading \r included, is cut. With no line end, the next \r draws over the same line.
        line.resize(79, ' ');
        write_error_text(line.c_str());
        dirty_ = true;
    }

    void clear()
    {
        if (!dirty_)
            return;
        write_error_text(("\r" + std::string(79, ' ') + "\r").c_str());
        dirty_ = false;
    }

private:
    using clock = std::chrono::steady_clock;
    uint64_t to_;
    bool shown_;
    // True while a progress line stands on the terminal, so that clear() blanks only what show()
    // has drawn.
    bool dirty_ = false;
    clock::time_point start_;
};

std::string stream_name(const streamtest_request& request)
{
    if (request.name == nullptr)
        return "standard input";
    return std::string(request.name) + ", " + stream_form_name(request.form);
}

}  // namespace

int run_streamtest(int argc, const char* const* argv)
{
    streamtest_request request;
    std::string error;
    if (!parse_streamtest_arguments(argc, argv, request, error)) {
        report_error(error);
        write_error_line(usage_line);
        write_error_line(try_help_line("streamtest").c_str());
        return 2;
    }
    if (request.help)
        return show_help();
    if (request.version)
        return write_out(version_line("streamtest") + output_line_end()) == output_status::failed ? 1 : 0;
    // Stays null for standard input; the choice of source below rests on that.
    const generator_row* row = nullptr;
    if (request.name != nullptr) {
        row = find_generator(request.name);
        if (row == nullptr) {
            char text[512];
            describe_no_such_generator(request.name, text, sizeof text);
            report_error(text);
            write_error_line(try_help_line("streamtest").c_str());
            return 2;
        }
    }

    run_plan plan;
    plan.lengths = doublings(request.from, request.to);
    // Zero means that --word was not given, and the width then comes from the generator's form.
    plan.word_bits = request.word_bits != 0 ? request.word_bits : form_word_bits(row, request.form);
    // hardware_concurrency() may give 0 where the count is unknown. Without a single worker no
    // block would be read and no length would ever complete, hence the floor of 1.
    plan.jobs = request.jobs != 0 ? request.jobs : std::max(1u, std::thread::hardware_concurrency());
    std::shared_ptr<byte_source> source =
        row != nullptr ? generator_source(*row, request.form) : standard_input_source();

    const char* end = output_line_end();
    progress_line progress(request.to);
    // A reader that has gone (| head -n 3) has all it wants: the run ends
    // there, as a stream into a pipe does. A failed write is a failure.
    output_status output = output_status::written;
    // The hook's own copy of the finished lengths: run_tests hands over its outcome only at the
    // end, but judging whether to stop needs every length so far.
    std::vector<length_results> seen;
    run_hooks hooks;
    // Called on this thread, before run_tests returns, so capturing locals by reference is sound.
    // The run's lock is released meanwhile, and the workers go on testing while this prints.
    hooks.length_done = [&](const length_results& length) {
        // The progress line must go first, or the results would be printed over it on a shared
        // terminal.
        progress.clear();
        if (!request.json)
            output = write_out(length_line(length) + end);
        if (output != output_status::written)
            return false;
        seen.push_back(length);
        if (request.keep_going)
            return true;
        // The run stops at the first length that fails by the rule, the
        // lengths it will not test counted as passes.
        return !judge_run(seen, plan.lengths.size() - seen.size()).fails_at;
    };
    // Comes about every 200 ms while no length is ready.
    hooks.progress = [&](uint64_t read) { progress.show(read); };
    // Unlike the other two hooks this one is asked with the run's lock held, so it must return
    // quickly: workers and producer would wait on it.
    hooks.interrupted = interrupt_requested;

    const run_outcome outcome = run_tests(source, plan, hooks);
    progress.clear();
    // Planned lengths left undone count as passes: 11 planned and 3 done leave 8. A stream that
    // ended early has no more to come, so nothing is added, and a result that was only SUSPECT in
    // the hook can be FAILED here.
    const size_t untested = outcome.ended_early ? 0 : plan.lengths.size() - outcome.lengths.size();
    const run_judgement judged = judge_run(outcome.lengths, untested);
    // Holds pointers to `outcome` and `judged`, which must outlive it.
    run_summary summary{stream_name(request), plan.word_bits, request.from, request.to, &outcome, &judged};
    // The JSON's line ends are the same bytes on every platform.
    if (output == output_status::written)
        output = write_out(request.json ? json_report(summary, "\n") : closing_lines(summary, end));
    if (!outcome.problem.empty())
        report_error(outcome.problem);
    // An interrupt outranks every other ending, but only after the results so far have been
    // written.
    if (outcome.interrupted)
        return interrupt_exit_status();
    // Tested before the last line, so a reader that has gone gives 0 whatever else ended the run,
    // an interrupt apart.
    if (output == output_status::reader_gone)
        return 0;
    return outcome.ended_early || outcome.aborted || output == output_status::failed ? 1 : 0;
}
