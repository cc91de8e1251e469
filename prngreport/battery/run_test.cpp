#include "prngreport/battery/run_test.h"

#include <csignal>
#include <sys/wait.h>

#include "prngreport/battery/dieharder_lines.h"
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

std::vector<std::string> request_arguments(const test_request& request, battery_choice choice)
{
    std::vector<std::string> arguments = dieharder_arguments(request.test, choice);
    if (request.psamples > 0)
        arguments.insert(arguments.begin() + 1, {"-p", std::to_string(request.psamples)});
    return arguments;
}

bool read_test_output(const std::string& output, const test_request& request, uint64_t bytes_drawn, test_run& run)
{
    run.output = output;
    run.bytes_drawn = bytes_drawn;
    run.outcomes = parse_dieharder_results(output);
    for (test_outcome& outcome : run.outcomes) {
        outcome.number = request.test.number;
        outcome.bytes_drawn = bytes_drawn;
    }
    const std::string name = describe_test(request.test);
    const std::string foreign = foreign_result(run.outcomes, request.test);
    if (run.outcomes.empty())
        run.problem = "dieharder died: " + name + ": no result line";
    else if (!foreign.empty())
        run.problem = "wrong result: " + name + " gave one of " + foreign;
    if (!foreign.empty())
        run.outcomes.clear();
    return run.problem.empty();
}

test_run run_test(const stream_source& source, const test_request& request, battery_choice choice,
                  const deadlines& limits)
{
    const std::vector<std::string> arguments = request_arguments(request, choice);
    const std::vector<std::string> feed_command = source.command(source, request.skip);
    // The full battery resolves a weak result with passes of more samples
    // (-Y 1), as many as it takes: its tests may run many times as long.
    const double resolving = choice == battery_choice::full ? 30 : 1;
    const pipeline_run run =
        run_pipeline({{feed_command, true, source.relayed}, {arguments}}, {},
                     {limits.battery_test(resolving * request.scale * expected_seconds(request.test))});
    const child_outcome& feed = run.children[0];
    const child_outcome& dieharder = run.children[1];
    test_run result;
    test_run read;
    read_test_output(run.output, request, source.relayed ? run.relayed : bytes_written(feed.errors), read);
    result.outcomes = read.outcomes;
    result.bytes_drawn = read.bytes_drawn;
    result.output = run.output;
    const std::string name = describe_test(request.test);
    const std::string& program = feed_command[0];
    if (!run.stopped.empty())
        result.problem = "stopped: " + name + ": " + run.stopped;
    else if (!feed.started)
        result.problem = "stream failed: cannot start " + program + ": " + feed.start_error;
    else if (!run.writers_ended && !stream_ended_well(feed.status))
        result.problem = "stream failed: " + (source.row ? program + " " + source.row->name : "'" + source.shell_command + "'") + ": " +
                         describe_wait_status(feed.status) + first_said(feed.errors);
    else if (!dieharder.started)
        result.problem = "dieharder died: " + name + ": cannot start dieharder: " + dieharder.start_error;
    else if (!exited_cleanly(dieharder))
        result.problem = "dieharder died: " + name + ": " + describe_wait_status(dieharder.status) +
                         first_said(dieharder.errors);
    else if (!read.problem.empty())
        result.problem = read.problem + (read.problem.ends_with("no result line") ? first_said(dieharder.errors) : "");
    return result;
}
