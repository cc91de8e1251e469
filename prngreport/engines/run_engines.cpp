#include "prngreport/engines/run_engines.h"

#include <algorithm>
#include <unistd.h>

#include "prngreport/battery/engine_job.h"
#include "prngreport/battery/run_jobs.h"
#include "prngreport/engines/own_statistics.h"
#include "prngreport/engines/practrand.h"
#include "prngreport/engines/streamtest_engine.h"
#include "prngreport/process/find_program.h"
#include "prngreport/process/pipeline.h"

namespace {

// A job's run as the engine's result on its stream, before any statistic
// of the report's own joins it.
engine_result result_of(const battery_job& job, const test_run& run)
{
    engine_result result;
    if (run.missing) {
        result.judged = verdict::incomplete;
        result.problem = "incomplete: its result is missing";
        return result;
    }
    if (!run.problem.empty()) {
        result.judged = verdict::error;
        result.problem = run.problem;
        return result;
    }
    std::string printed;
    bool clean = false;
    practrand_record_of(run.output, printed, clean);
    return practrand_result(printed, clean, job.length);
}

engine_result streamtest_result(const test_run& run, std::vector<own_statistic>& own)
{
    streamtest_record record;
    std::string why;
    if (!run.missing && run.problem.empty() && streamtest_record_of(run.output, record, why))
        return judge_with_own(record, own);
    engine_result result;
    result.judged = run.missing ? verdict::incomplete : verdict::error;
    result.problem = run.missing ? "incomplete: its result is missing" : run.problem.empty() ? why : run.problem;
    return result;
}

}  // namespace

std::string practrand_program(const std::string& chosen, std::string& missing)
{
    if (chosen == "none")
        return "";
    // A path as given; a bare name looked up on PATH.
    const std::string found = chosen.find('/') != std::string::npos
                                  ? (access(chosen.c_str(), X_OK) == 0 ? chosen : "")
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

std::vector<battery_job> engine_jobs(const std::vector<stream_source>& sources, uint64_t to,
                                     const std::string& practrand, const deadlines& limits, unsigned jobs)
{
    std::vector<battery_job> work;
    for (const stream_source& source : sources) {
        work.push_back(make_engine_job(source, engine_kind::streamtest, to, "", limits));
        if (!practrand.empty())
            work.push_back(make_engine_job(source, engine_kind::practrand, to, practrand, limits));
    }
    // streamtest's threads share what processors the streams leave.
    for (battery_job& job : work)
        job.threads = std::max<unsigned>(1, jobs / std::max<size_t>(1, sources.size()));
    for (size_t i = 0; i < work.size(); ++i)
        work[i].stream = i / (practrand.empty() ? 1 : 2);
    std::stable_sort(work.begin(), work.end(),
                     [](const battery_job& a, const battery_job& b) { return a.expected > b.expected; });
    return work;
}

void engines_listed(std::vector<generator_report>& lines)
{
    for (generator_report& line : lines)
        for (stream_outcome* stream : {&line.battery.sample, &line.battery.full}) {
            engine_named(*stream, "streamtest");
            engine_named(*stream, "dieharder").by_test = true;
            engine_named(*stream, "practrand");
        }
}

void engines_not_run(std::vector<generator_report>& lines, const std::string& problem)
{
    for (generator_report& line : lines)
        for (stream_outcome* stream : {&line.battery.sample, &line.battery.full})
            for (const char* engine : {"streamtest", "practrand"})
                engine_named(*stream, engine).problem = problem;
}

void run_engines(std::vector<generator_report>& lines, uint64_t to, const std::string& practrand, unsigned jobs,
                 const std::string& samplestream, const deadlines& limits, const result_store& store,
                 bool run_missing)
{
    const battery_streams streams = streams_to_test(lines, samplestream);
    std::vector<battery_job> work = engine_jobs(streams.sources, to, practrand, limits, jobs);
    const std::vector<test_run> runs = run_jobs(work, jobs, "engine runs", store, run_missing);

    for (generator_report& line : lines)
        if (line.row == nullptr)
            for (const char* engine : {"streamtest", "practrand"})
                engine_named(line.battery.full, engine).problem = "a stream of bytes has no other form";
    for (const stream_use& use : streams.uses) {
        generator_report& line = lines[use.line];
        stream_outcome& outcome = use.full_form ? line.battery.full : line.battery.sample;
        engine_named(outcome, "practrand").problem = "not run";
        for (size_t i = 0; i < work.size(); ++i) {
            if (work[i].stream != use.source)
                continue;
            if (work[i].engine == engine_kind::streamtest) {
                std::vector<own_statistic> own = own_statistics(line, use.full_form);
                put_engine(outcome, "streamtest", streamtest_result(runs[i], own));
            } else {
                put_engine(outcome, "practrand", result_of(work[i], runs[i]));
            }
        }
    }
}
