/*
 * Gives jobs their names and their command lines. Keys and test names identify a job's stream and
 * its test, so that kept durations can be matched to new jobs, while the command functions build
 * the stream's and the engine's words and join them as shell text. What depends on the engine is
 * asked of the job's engine row.
 */
#include "prngreport/jobs/job.h"

#include <algorithm>

#include "prngreport/engines/engine.h"
#include "prngreport/process/shell_words.h"

std::string stream_key(const stream_source& source)
{
    return source.row ? std::string(source.row->name) + (source.full_form ? ".full" : ".sample")
                      : source.label + ".stream";
}

std::string job_test(const engine_job& job)
{
    // The engine's name comes first, so that tests of the same name in two engines are not pooled
    // when durations are compared.
    return std::string(job.engine->name) + " " + job.engine->test_of(job);
}

std::string job_description(const engine_job& job)
{
    return job.engine->describe(job);
}

std::vector<std::string> job_stream(const engine_job& job)
{
    return job.source.command(job.source, job.request.skip);
}

const std::vector<std::string>& job_engine(const engine_job& job)
{
    return job.arguments;
}

std::string job_line(const std::string& prngreport, const std::string& plan, const engine_job& job)
{
    return job_line(prngreport, plan, job.key);
}

std::string job_line(const std::string& prngreport, const std::string& plan, const std::string& key)
{
    // The key after "--" whatever it begins with: a stream's name may begin
    // with '-'.
    return shell_command({prngreport, "--run-job", plan, "--", key});
}

std::string hand_command(const engine_job& job)
{
    return job.engine->hand_command(job);
}

std::string piped_hand_command(const engine_job& job)
{
    std::string stream;
    if (job.source.row != nullptr) {
        // This is a copy of the words, so dropping the option here leaves the command that the
        // runner builds as it was.
        std::vector<std::string> feed = job_stream(job);
        // --count-read only reports the bytes read on standard error, for
        // the runner's bookkeeping; the stream is the same without it.
        feed.erase(std::remove(feed.begin(), feed.end(), "--count-read"), feed.end());
        stream = shell_command(feed);
    } else if (job.source.quoted_words) {
        // tail counts bytes from 1, so skipping 4096 bytes asks for +4097. With nothing to skip,
        // the command stands without a tail.
        stream = job.source.shell_command +
                 (job.request.skip == 0 ? "" : " | tail -c +" + std::to_string(job.request.skip + 1));
    } else {
        stream = job.request.skip == 0 ? whole_command(job.source.shell_command)
                                       : skipped_command(job.source.shell_command, job.request.skip);
    }
    return stream + " | " + shell_command(job_engine(job));
}
