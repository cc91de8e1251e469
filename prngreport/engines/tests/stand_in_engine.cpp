// An engine added as every engine is, one file and one row of a table: it
// reads each stream to its length through `wc -c` and passes the stream
// when it counted every byte.
#include "prngreport/engines/whole_stream.h"

#include "prngreport/process/pipeline.h"
#include "prngreport/process/shell_words.h"

// Two constant tables that refer to each other, so both are declared before either is defined: the
// engine's row starts a session with the stream table, and the stream table points back to the
// row. For a job, the command line is built first, run pipes the stream into it, read takes back a
// record's text as a run, and result turns the count into a verdict.
extern const engine stand_in_engine;
extern const whole_stream_engine stand_in_stream_engine;

namespace {

std::vector<std::string> arguments(const engine_job& job, const engine_setup&)
{
    // head ends the stream at the job's length, so a longer stream still counts exactly that many
    // bytes and a shorter one counts fewer. The length must be set in the job before this is
    // called.
    return {"/bin/sh", "-c", "head -c " + std::to_string(job.length) + " | wc -c"};
}

test_run run(const engine_job& job)
{
    const pipeline_run piped =
        run_pipeline({{job_stream(job), true, job.source.relayed}, {job_engine(job), true}}, {}, {job.deadline});
    test_run run;
    // The pipeline lists the stream first and the engine second, while the processor times go
    // engine first, hence the crossed indexes.
    run.processor = {piped.children[1].processor_seconds, piped.children[0].processor_seconds};
    if (!piped.stopped.empty())
        run.problem = "stopped: " + piped.stopped;
    else if (!exited_cleanly(piped.children[1]))
        run.problem = "wc ended badly";
    else
        run.output = piped.output;
    return run;
}

bool read(const std::string& record, uint64_t, const engine_job&, test_run& run)
{
    run = test_run{};
    run.output = record;
    if (record.find_first_not_of("0123456789 \n") == std::string::npos && !record.empty())
        return true;
    run.problem = "not a count";
    return false;
}

engine_result result(const engine_job& job, const test_run& run, generator_report*, bool)
{
    engine_result judged;
    if (!run.problem.empty()) {
        judged.judged = verdict::error;
        judged.problem = run.problem;
        return judged;
    }
    // This must follow the problem check, as a run with a problem may have no output and
    // std::stoull throws on empty text. It skips leading blanks and ends at the newline: " 4096\n"
    // gives 4096.
    judged.bytes_tested = std::stoull(run.output);
    judged.judged = judged.bytes_tested == job.length ? verdict::passed : verdict::error;
    judged.problem = judged.judged == verdict::passed ? "" : "counted " + run.output;
    return judged;
}

}  // namespace

const engine stand_in_engine = {
    "stand_in",
    "wc",
    "engines",
    "engines",
    "engine runs",
    4096,
    piped_hand_command,
    run,
    read,
    describe_stream_job,
    stream_job_length,
    [](const engine_setup&) { return true; },
    [](const engine_work& work) { return start_whole_stream(stand_in_stream_engine, work); }};

const whole_stream_engine stand_in_stream_engine = {&stand_in_engine, [](const engine_setup&) { return true; },
                                                    arguments, result};
