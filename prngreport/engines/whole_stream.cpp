#include "prngreport/engines/whole_stream.h"

#include <algorithm>
#include <utility>

#include "prngreport/engines/streamtest_engine.h"

#include "prngreport/process/find_program.h"

namespace {

// The length a stream is tested to: `to`, or for a file the longest
// doubling of the first length that it holds; 0 where it holds none.
uint64_t length_for(const stream_source& source, uint64_t to)
{
    if (source.file_bytes == 0 || source.file_bytes >= to)
        return to;
    uint64_t length = 0;
    for (uint64_t next = streamtest_first_length; next <= source.file_bytes; next *= 2)
        length = next;
    return length;
}

// streamtest and RNG_test take some 12 s of processor time a GiB here.
constexpr double engine_seconds_per_gib = 12;

// The job's command as a user types it from the project's root: the
// suite's samplestream by its path from there, as the README's commands are.
std::string typed_hand_command(engine_job job)
{
    if (job.source.row != nullptr)
        job.source.program = suite_program_from_root("samplestream");
    return hand_command(job);
}

class whole_stream_session : public engine_session {
public:
    whole_stream_session(const whole_stream_engine& kind, const engine_work& work) : kind_(kind), work_(work) {}

    std::vector<engine_job> jobs(std::string&) override
    {
        std::vector<engine_job> jobs;
        if (!kind_.wanted(work_.setup))
            return jobs;
        for (size_t s = 0; s < work_.sources.size(); ++s) {
            const uint64_t length = length_for(work_.sources[s], work_.setup.to);
            if (length == 0)
                continue;
            engine_job job = make_stream_job(work_.sources[s], kind_, length, work_.setup);
            // The engines' threads share what processors the streams leave.
            job.threads = std::max<unsigned>(1, work_.setup.jobs / std::max<size_t>(1, work_.sources.size()));
            job.stream = s;
            jobs.push_back(job);
        }
        expect_measured(jobs, work_.measured);
        longest_first(jobs);
        return jobs;
    }

    void judge(const std::vector<engine_job>& jobs, const std::vector<test_run>& runs) override
    {
        for (const stream_place& place : work_.places) {
            engine_result& none = put_engine(*place.outcome, kind_.row->name, engine_result{});
            const stream_source& source = work_.sources[place.source];
            if (kind_.wanted(work_.setup) && length_for(source, work_.setup.to) == 0)
                none.problem = none.too_short = too_short_text(streamtest_first_length, source.file_bytes);
            for (size_t i = 0; i < jobs.size(); ++i)
                if (jobs[i].stream == place.source) {
                    engine_result result;
                    if (runs[i].missing)
                        mark_incomplete(result, "its result is missing");
                    else
                        result = kind_.result(jobs[i], runs[i], place.generator, place.full_form);
                    result.bad_result = runs[i].bad;
                    result.command = typed_hand_command(jobs[i]);
                    put_engine(*place.outcome, kind_.row->name, std::move(result));
                }
        }
    }

private:
    const whole_stream_engine& kind_;
    engine_work work_;
};

}  // namespace

engine_job make_stream_job(const stream_source& source, const whole_stream_engine& kind, uint64_t length,
                           const engine_setup& setup)
{
    engine_job job;
    job.engine = kind.row;
    job.length = length;
    job.source = source;
    job.key = stream_key(source) + "." + kind.row->name + "." + std::to_string(length);
    job.arguments = kind.arguments(job, setup);
    job.expected = engine_seconds_per_gib * static_cast<double>(length) / static_cast<double>(uint64_t{1} << 30);
    // Room too for a user's stream that is slower than the tests: 4 MB/s.
    job.deadline = setup.limits.job(std::max(job.expected, static_cast<double>(length) / 4e7));
    return job;
}

std::unique_ptr<engine_session> start_whole_stream(const whole_stream_engine& kind, const engine_work& work)
{
    return std::make_unique<whole_stream_session>(kind, work);
}

std::string describe_stream_job(const engine_job& job)
{
    return std::string(job.engine->name) + " of " + job.source.label;
}

std::string stream_job_length(const engine_job& job)
{
    return std::to_string(job.length);
}
