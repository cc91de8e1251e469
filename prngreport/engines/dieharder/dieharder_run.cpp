#include "prngreport/engines/dieharder/dieharder_run.h"

#include <csignal>
#include <sys/wait.h>

#include <algorithm>

#include "prngreport/engines/dieharder/dieharder.h"
#include "prngreport/engines/dieharder/dieharder_lines.h"
#include "prngreport/jobs/durations.h"
#include "prngreport/process/pipeline.h"
#include "prngreport/process/spawn.h"

namespace {

// ": " and the first line a child wrote on its standard error, if any.
std::string first_said(const std::string& errors)
{
    size_t start = 0;
    while (start < errors.size()) {
        size_t end = errors.find('\n', start);
        if (end == std::string::npos)
            end = errors.size();
        std::string line = errors.substr(start, end - start);
        line.erase(0, line.find_first_not_of(" \t\r"));
        line.erase(line.find_last_not_of(" \t\r") + 1);
        // The stream's own count of its bytes says nothing of a failure.
        if (!line.empty() && bytes_written(line) == 0)
            return ": " + line.substr(0, 200);
        start = end + 1;
    }
    return "";
}

// A stream ends when its reader goes: by SIGPIPE, by its own exit 0 on
// EPIPE, or, under a shell that waited for it, as the shell's 128 + SIGPIPE.
bool stream_ended_well(int status)
{
    return (WIFEXITED(status) && (WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == 128 + SIGPIPE)) ||
           (WIFSIGNALED(status) && WTERMSIG(status) == SIGPIPE);
}

// The results only of the test asked for: a line that names another test
// (or, where the ntuple was given, another ntuple) answers another question.
std::string foreign_result(const std::vector<test_outcome>& outcomes, const dieharder_test& test)
{
    const std::string expected = dieharder_test_name(test.number);
    for (const test_outcome& outcome : outcomes)
        if ((!expected.empty() && outcome.test != expected) || (test.ntuple >= 0 && outcome.ntuple != test.ntuple) ||
            outcome.test != outcomes.front().test)
            return outcome.test + " (ntuple " + std::to_string(outcome.ntuple) + ")";
    return "";
}

}  // namespace

std::string result_key(const stream_source& source, const test_request& request)
{
    std::string key = stream_key(source);
    key += ".d" + std::to_string(request.test.number);
    if (request.test.ntuple >= 0)
        key += "n" + std::to_string(request.test.ntuple);
    if (request.skip > 0 || request.psamples > 0)
        key += ".skip" + std::to_string(request.skip) + "p" + std::to_string(request.psamples);
    return key;
}

engine_job make_job(const stream_source& source, const test_request& request, battery_choice choice,
                    const deadlines& limits)
{
    engine_job job;
    job.engine = &dieharder_engine;
    job.source = source;
    job.request = request;
    job.key = result_key(source, request);
    job.arguments = dieharder_arguments(request.test, choice);
    if (request.psamples > 0)
        job.arguments.insert(job.arguments.begin() + 1, {"-p", std::to_string(request.psamples)});
    job.expected = request.scale * expected_seconds(request.test);
    job.deadline = choice == battery_choice::full ? limits.full_battery_job(job.expected) : limits.job(job.expected);
    return job;
}

std::vector<engine_job> jobs_of(const std::vector<stream_source>& sources, const std::vector<dieharder_test>& tests,
                                battery_choice choice, const deadlines& limits)
{
    std::vector<engine_job> jobs;
    for (size_t s = 0; s < sources.size(); ++s)
        for (const dieharder_test& test : tests) {
            jobs.push_back(make_job(sources[s], {test}, choice, limits));
            jobs.back().stream = s;
        }
    longest_first(jobs);
    return jobs;
}

namespace {

// What a run's output answers: the test's results, no result line at all,
// or the results of another test.
enum class answer { results, none, foreign };

answer read_answer(const std::string& output, const test_request& request, uint64_t bytes_drawn, test_run& run)
{
    run.output = dieharder_result_text(output);
    run.bytes_drawn = bytes_drawn;
    run.outcomes = parse_dieharder_results(output);
    for (test_outcome& outcome : run.outcomes) {
        outcome.number = request.test.number;
        outcome.bytes_drawn = bytes_drawn;
    }
    const std::string name = describe_test(request.test);
    const std::string foreign = foreign_result(run.outcomes, request.test);
    if (run.outcomes.empty())
        run.problem = "no result: " + name + ": no result line";
    else if (!foreign.empty())
        run.problem = "wrong result: " + name + " gave one of " + foreign;
    if (!foreign.empty())
        run.outcomes.clear();
    return !foreign.empty() ? answer::foreign : run.problem.empty() ? answer::results : answer::none;
}

}  // namespace

bool met_file_end(const test_run& run)
{
    return run.problem.empty() && run.outcomes.empty() && run.output == file_end_record;
}

bool read_test_output(const std::string& output, const test_request& request, uint64_t bytes_drawn, test_run& run)
{
    if (output == file_end_record) {
        run = test_run{};
        run.output = output;
        run.bytes_drawn = bytes_drawn;
        return true;
    }
    return read_answer(output, request, bytes_drawn, run) == answer::results;
}

test_run run_test(const engine_job& job)
{
    const test_request& request = job.request;
    const stream_source& source = job.source;
    const std::vector<std::string> feed_command = job_stream(job);
    // samplestream paces itself in a large pipe and counts only what its
    // reader took, however much the pipe held when the reader went.
    const pipeline_run run =
        run_pipeline({{feed_command, true, source.relayed, !source.relayed}, {job_engine(job)}}, {}, {job.deadline});
    const child_outcome& feed = run.children[0];
    const child_outcome& dieharder = run.children[1];
    test_run result;
    result.processor = {dieharder.processor_seconds, feed.processor_seconds};
    const uint64_t drawn = source.relayed ? run.relayed : bytes_written(feed.errors);
    const answer answered = read_answer(run.output, request, drawn, result);
    result.digest = run.relayed_digest;
    const bool gave_results = answered == answer::results;
    const std::string name = describe_test(request.test);
    const std::string stream = source.row ? feed_command[0] + " " + source.row->name : "'" + source.shell_command + "'";
    // The stream ended while its reader still read: a stream relayed here
    // is seen to; samplestream ends by itself only when it fails. (Which
    // child the system shows ended first says nothing: a reader's pipe is
    // closed, and its writer may end, before the reader is shown ended.)
    const bool ended_first = source.relayed ? run.relayed_output_ended : !stream_ended_well(feed.status);
    if (!run.stopped.empty())
        result.problem = "stopped: " + name + ": " + run.stopped;
    else if (!feed.started)
        result.problem = "stream failed: cannot start " + feed_command[0] + ": " + feed.start_error;
    else if (!dieharder.started)
        result.problem = "dieharder died: " + name + ": cannot start dieharder: " + dieharder.start_error;
    // A reader that gave its results had read all it needed, however its
    // writer ended afterwards (a Python writer with a traceback of its
    // broken pipe, a shell with 128 + SIGPIPE).
    // Results given without a byte taken from the pipe are no test of it.
    else if (gave_results && exited_cleanly(dieharder) && drawn > 0)
        return result;
    else if (gave_results && exited_cleanly(dieharder))
        result.problem = "no result: " + name + ": dieharder gave results having read none of the stream";
    // A file read to its end, with nothing else amiss, is too short for the
    // test: no fault of the stream's or of dieharder's.
    else if (source.file_bytes > 0 && request.skip + drawn >= source.file_bytes && ended_first &&
             answered != answer::foreign) {
        result = test_run{};
        result.processor = {dieharder.processor_seconds, feed.processor_seconds};
        result.output = file_end_record;
        result.bytes_drawn = drawn;
        return result;
    } else if (ended_first && !run.writers_ended)
        result.problem = "stream failed: " + stream + " ended after " + std::to_string(drawn) + " bytes, before " +
                         name + " was done (" + describe_wait_status(feed.status) + first_said(feed.errors) + ")";
    else if (!exited_cleanly(dieharder))
        result.problem =
            "dieharder died: " + name + ": " + describe_wait_status(dieharder.status) + first_said(dieharder.errors);
    else if (answered == answer::none)
        result.problem = "no result: " + name + ": dieharder ended (exit status 0) without a result line" +
                         first_said(dieharder.errors);
    result.outcomes.clear();
    return result;
}
