/*
 * Runs one battery job on streamtest or RNG_test and turns what it gave into text that can be kept
 * and read back. The runner for the job's engine returns either a problem or that text, along with
 * processor time and bytes drawn. Reading goes the other way: a run is rebuilt from the text,
 * which is refused when it does not parse or, for streamtest, does not fit the job.
 */
#include "prngreport/battery/engine_job.h"

#include <nlohmann/json.hpp>

#include "prngreport/battery/stream_source.h"
#include "prngreport/engines/streamtest_engine.h"
#include "prngreport/model/json_bytes.h"
#include "prngreport/process/pipeline.h"
#include "prngreport/process/spawn.h"

namespace {

using json = nlohmann::json;

test_run run_streamtest_job(const battery_job& job)
{
    test_run run;
    streamtest_record record;
    std::string why;
    const engine_stream stream{job.source.row, job.source.full_form, job.source.shell_command};
    double processor = 0;
    const bool ran = run_streamtest_engine(stream, job.length, job.threads, job.deadline, record, why, &processor);
    // The engine's time comes first, then the feeder's, which is 0 as none is timed apart here.
    run.processor = {processor, 0};
    if (!ran) {
        run.problem = "streamtest on " + job.source.label + ": " + why;
        return run;
    }
    run.output = streamtest_record_text(record);
    run.bytes_drawn = record.bytes_read;
    return run;
}

test_run run_practrand_job(const battery_job& job)
{
    const std::vector<std::string> feed = job_stream(job);
    const pipeline_run piped =
        run_pipeline({{feed, true, job.source.relayed}, {job_engine(job), true}}, {}, {job.deadline});
    const child_outcome& tester = piped.children[1];
    test_run run;
    run.processor = {tester.processor_seconds, piped.children[0].processor_seconds};
    // The pipeline itself counts a relayed stream; otherwise the count is taken from the feeder's
    // error output.
    run.bytes_drawn = job.source.relayed ? piped.relayed : bytes_written(piped.children[0].errors);
    // The first cause that applies is the one reported. A tester that started but ended badly sets
    // no problem: its output is kept, with clean false.
    if (!piped.stopped.empty())
        run.problem = "RNG_test on " + job.source.label + ": stopped: " + piped.stopped;
    else if (!piped.children[0].started)
        run.problem = "stream failed: cannot start " + feed[0] + ": " + piped.children[0].start_error;
    else if (!tester.started)
        run.problem = "RNG_test could not be started: " + tester.start_error;
    else
        run.output = practrand_record_text(piped.output, exited_cleanly(tester));
    return run;
}

}  // namespace

std::string practrand_record_text(const std::string& output, bool clean)
{
    // The replace handler substitutes invalid UTF-8 in the dump, where the default one would
    // throw.
    return json{{"clean", clean}, {"output", json_of_bytes(output)}}.dump(-1, ' ', false,
                                                                          json::error_handler_t::replace);
}

bool practrand_record_of(const std::string& text, std::string& output, bool& clean)
{
    // With exceptions off, malformed text gives a discarded value, which the test below turns into
    // false.
    const json kept = json::parse(text, nullptr, false);
    if (kept.is_discarded() || !kept.is_object() || !kept.contains("clean") || !kept["clean"].is_boolean() ||
        !kept.contains("output") || !bytes_of_json(kept["output"], output))
        return false;
    clean = kept["clean"].get<bool>();
    return true;
}

test_run run_engine_job(const battery_job& job)
{
    return job.engine == engine_kind::streamtest ? run_streamtest_job(job) : run_practrand_job(job);
}

bool read_engine_output(const std::string& output, const battery_job& job, test_run& run)
{
    run = test_run{};
    run.output = output;
    std::string why;
    if (job.engine == engine_kind::streamtest) {
        streamtest_record record;
        if (!streamtest_record_of(output, record, why) || record.to != job.length ||
            record.word_bits != job_word_bits(job)) {
            // An empty reason here means the record was readable but its length or word size
            // differs from the job's.
            run.problem = why.empty() ? "a record of another length or word" : why;
            return false;
        }
        run.bytes_drawn = record.bytes_read;
        return true;
    }
    // These two only show that the text parses; run.output keeps the whole record.
    std::string printed;
    bool clean = false;
    if (!practrand_record_of(output, printed, clean)) {
        run.problem = "not a record of RNG_test's output";
        return false;
    }
    return true;
}
