/*
 * Runs RNG_test as the second process of a pipeline, behind the command that writes a job's
 * stream, keeps its printout as a JSON record and judges the stream from that record. A fresh run
 * is judged at once through result_of, so one without a verdict is marked with a problem; a kept
 * record is first checked for its shape, and its verdict comes later through the same result_of.
 * The count of bytes drawn travels beside the record, and the verdict depends on both.
 */
#include "prngreport/engines/practrand_engine.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <sys/stat.h>
#include <unistd.h>

#include "prngreport/engines/practrand.h"
#include "prngreport/engines/streamtest.h"
#include "prngreport/model/json_bytes.h"
#include "prngreport/process/find_program.h"
#include "prngreport/process/pipeline.h"
#include "prngreport/process/spawn.h"
#include "streams/lengths.h"

namespace {

using json = nlohmann::json;

// RNG_test's verdict on a record, counted only for the bytes it was seen to
// take from its pipe: a length it says it reached past them was never read.
engine_result result_of(const engine_job& job, const test_run& run)
{
    // A text that is no record leaves clean false, and practrand_result then answers with an
    // error, so the return value needs no check here.
    std::string printed;
    bool clean = false;
    practrand_record_of(run.output, printed, clean);
    engine_result judged = practrand_result(printed, clean, job.length);
    const uint64_t reached = std::max(judged.fails_at.value_or(0), judged.bytes_tested);
    // A summary at 1 GiB from a pipe that gave 512 MiB, for example, turns a pass or a failure
    // into an error, and bytes_tested is then cut to the 512 MiB.
    if (reached > run.bytes_drawn) {
        judged.judged = verdict::error;
        judged.fails_at.reset();
        judged.findings.clear();
        judged.problem = "RNG_test gave its results to " + describe_length(reached) + " but read only " +
                         std::to_string(run.bytes_drawn) + " bytes of the stream";
    }
    judged.bytes_tested = std::min(judged.bytes_tested, run.bytes_drawn);
    return judged;
}

// RNG_test's printout, a few lines a length, takes far less.
constexpr size_t record_bound = size_t{4} << 20;

std::vector<std::string> arguments(const engine_job& job, const engine_setup& setup)
{
    std::vector<std::string> arguments = practrand_arguments(job_word_bits(job), job.length);
    arguments.insert(arguments.begin(), setup.practrand);
    return arguments;
}

test_run run(const engine_job& job)
{
    const std::vector<std::string> feed = job_stream(job);
    const pipeline_run piped =
        run_pipeline({{feed, true, job.source.relayed}, {job_engine(job), true}}, {}, {job.deadline});
    const child_outcome& tester = piped.children[1];
    test_run run;
    run.processor = {tester.processor_seconds, piped.children[0].processor_seconds};
    // A relayed stream is counted by the pipeline; otherwise the count comes from what the feeding
    // command wrote on its standard error. It has to be set before result_of below, which measures
    // the verdict against it.
    run.bytes_drawn = job.source.relayed ? piped.relayed : bytes_written(piped.children[0].errors);
    run.digest = piped.relayed_digest;
    // The first cause that applies is the one told: a stopped pipeline, then a feeder that did not
    // start, then RNG_test itself. The printout is recorded only when none of them holds.
    if (!piped.stopped.empty())
        run.problem = "RNG_test on " + job.source.label + ": stopped: " + piped.stopped;
    else if (!piped.children[0].started)
        run.problem = "stream failed: cannot start " + feed[0] + ": " + piped.children[0].start_error;
    else if (!tester.started)
        run.problem = "RNG_test could not be started: " + tester.start_error;
    else {
        run.output = practrand_record_text(piped.output, exited_cleanly(tester));
        // A run that gave no verdict (its input ended early, its output was
        // cut short or is not RNG_test's) leaves the job undone, as a
        // dieharder test that gave no result does: not kept, run again.
        const engine_result judged = result_of(job, run);
        if (judged.judged == verdict::error)
            run.problem = "RNG_test on " + job.source.label + ": " + judged.problem;
    }
    return run;
}

bool read(const std::string& output, uint64_t bytes_drawn, const engine_job&, test_run& run)
{
    run = test_run{};
    run.output = output;
    run.bytes_drawn = bytes_drawn;
    std::string printed;
    bool clean = false;
    if (!practrand_record_of(output, printed, clean)) {
        run.problem = "not a record of RNG_test's output";
        return false;
    }
    return true;
}

// A job's run as the engine's result on its stream.
engine_result result(const engine_job& job, const test_run& run, generator_report*, bool)
{
    engine_result result;
    if (!run.problem.empty()) {
        result.judged = verdict::error;
        result.problem = run.problem;
        return result;
    }
    return result_of(job, run);
}

}  // namespace

std::string practrand_program(const std::string& chosen, std::string& missing)
{
    if (chosen == "none")
        return "";
    // A path as given; a bare name looked up on PATH.
    struct stat status;
    // The checks depend on their order: status is filled only when stat succeeds. The regular-file
    // check keeps out a directory, which can pass X_OK as well.
    const std::string found =
        chosen.find('/') != std::string::npos
            ? (stat(chosen.c_str(), &status) == 0 && S_ISREG(status.st_mode) && access(chosen.c_str(), X_OK) == 0
                   ? chosen
                   : "")
            : find_program(chosen.empty() ? "RNG_test" : chosen);
    if (found.empty())
        missing = chosen.empty() ? "RNG_test not found on PATH, PractRand is not run (--practrand PATH)"
                                 : "--practrand " + chosen + ": no such program, PractRand is not run";
    return found;
}

std::string practrand_version_of(const std::string& program, double seconds)
{
    if (program.empty())
        return "";
    const pipeline_run run = run_pipeline({{{program, "-version"}}}, {}, {seconds});
    return practrand_version(run.output);
}

std::string practrand_record_text(const std::string& output, bool clean)
{
    // The replace handler keeps dump from throwing on text that is not valid UTF-8, as its default
    // handler would.
    return json{{"clean", clean}, {"output", json_of_bytes(output)}}.dump(-1, ' ', false,
                                                                          json::error_handler_t::replace);
}

bool practrand_record_of(const std::string& text, std::string& output, bool& clean)
{
    const json kept = json::parse(text, nullptr, false);
    if (kept.is_discarded() || !kept.is_object() || !kept.contains("clean") || !kept["clean"].is_boolean() ||
        !kept.contains("output") || !bytes_of_json(kept["output"], output))
        return false;
    // Written last, once the whole record has been checked, so a refused text leaves clean as the
    // caller set it; result_of relies on this.
    clean = kept["clean"].get<bool>();
    return true;
}

// The values go by position, so their order must follow the members of engine. The last function
// names practrand_stream_engine before its definition, which the header's extern declaration
// allows.
const engine practrand_engine = {
    "practrand",
    "RNG_test",
    "engines",
    "engines",
    "engine runs",
    record_bound,
    piped_hand_command,
    run,
    read,
    describe_stream_job,
    stream_job_length,
    [](const engine_setup&) { return true; },
    [](const engine_work& work) { return start_whole_stream(practrand_stream_engine, work); }};

// An empty path, which practrand_program gives for "none" or a program not found, makes the first
// function answer false.
const whole_stream_engine practrand_stream_engine = {
    &practrand_engine, [](const engine_setup& setup) { return !setup.practrand.empty(); }, arguments, result};
