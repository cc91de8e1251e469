#include "prngreport/engines/streamtest.h"

#include "prngreport/engines/own_statistics.h"
#include "prngreport/engines/streamtest_engine.h"
#include "prngreport/process/find_program.h"
#include "prngreport/process/shell_words.h"
#include "streams/lengths.h"
#include "streamtest/judgement.h"

namespace {

// streamtest's results at each of its lengths take up to some 200 KiB.
constexpr size_t record_bound = size_t{4} << 20;

engine_stream stream_of(const engine_job& job)
{
    return {job.source.row, job.source.full_form, job.source.shell_command, job.source.word_bits};
}

std::vector<std::string> arguments(const engine_job& job, const engine_setup&)
{
    return {"streamtest", "--word", std::to_string(job_word_bits(job)), "--to", std::to_string(job.length)};
}

test_run run(const engine_job& job)
{
    test_run run;
    streamtest_record record;
    std::string why;
    double processor = 0;
    const bool ran =
        run_streamtest_engine(streamtest_child_command(streamtest_child_program(), stream_of(job), job.length),
                              job.threads, job.deadline, record, why, &processor);
    run.processor = {processor, 0};
    if (!ran) {
        run.problem = "streamtest on " + job.source.label + ": " + why;
        return run;
    }
    run.output = streamtest_record_text(record);
    run.bytes_drawn = record.bytes_read;
    run.digest = record.digest;
    // A stream that ended short of its length, failing nowhere, leaves the
    // job undone: it is not kept, and runs again, as a dieharder test
    // whose stream ended does. (Its record still shows what was found.)
    std::vector<own_statistic> none;
    const engine_result alone = judge_with_own(record, none);
    if (alone.judged == verdict::error)
        run.problem = "streamtest on " + job.source.label + ": " + alone.problem;
    return run;
}

bool read(const std::string& output, uint64_t, const engine_job& job, test_run& run)
{
    run = test_run{};
    run.output = output;
    std::string why;
    streamtest_record record;
    if (!streamtest_record_of(output, record, why) || record.to != job.length ||
        record.word_bits != job_word_bits(job)) {
        run.problem = why.empty() ? "a record of another length or word" : why;
        return false;
    }
    // It covers the job's length: it stopped at a failure, or tested every
    // length to the last. One cut short, or of a stream that ended early
    // without a failure, is none.
    const std::vector<uint64_t> lengths = doublings(streamtest_first_length, job.length);
    const bool failed = !record.lengths.empty() && judge_run(record.lengths, record.untested).fails_at;
    const bool whole = !record.ended_early && record.untested == 0 && record.lengths.size() == lengths.size() &&
                       record.lengths.back().bytes == lengths.back();
    if (!failed && !whole) {
        const std::string end =
            record.lengths.empty() ? std::string("no length") : describe_length(record.lengths.back().bytes);
        run.problem =
            "a record cut short: it ends at " + end + " without a failure, short of " + describe_length(job.length);
        return false;
    }
    run.bytes_drawn = record.bytes_read;
    return true;
}

std::string typed_command(const engine_job& job)
{
    // streamtest draws a built-in's stream itself, as the report's run does.
    if (job.source.row != nullptr)
        return shell_command({suite_program_from_root("streamtest"), job.source.row->name, "--form",
                              job.source.full_form ? "full" : "sample", "--to", std::to_string(job.length)});
    engine_job typed = job;
    typed.arguments[0] = suite_program_from_root("streamtest");
    return piped_hand_command(typed);
}

engine_result result(const engine_job&, const test_run& run, generator_report* generator, bool full_form)
{
    std::vector<own_statistic> own =
        generator != nullptr ? own_statistics(*generator, full_form) : std::vector<own_statistic>{};
    streamtest_record record;
    std::string why;
    if (streamtest_record_of(run.output, record, why))
        return judge_with_own(record, own);
    engine_result judged;
    judged.judged = verdict::error;
    judged.problem = run.problem.empty() ? why : run.problem;
    return judged;
}

}  // namespace

int job_word_bits(const engine_job& job)
{
    return engine_word_bits(stream_of(job));
}

const engine streamtest_engine = {
    "streamtest",
    "streamtest",
    "engines",
    "engines",
    "engine runs",
    record_bound,
    typed_command,
    run,
    read,
    describe_stream_job,
    stream_job_length,
    [](const engine_setup&) { return true; },
    [](const engine_work& work) { return start_whole_stream(streamtest_stream_engine, work); }};

const whole_stream_engine streamtest_stream_engine = {&streamtest_engine, [](const engine_setup&) { return true; },
                                                      arguments, result};
