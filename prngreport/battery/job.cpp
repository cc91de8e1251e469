#include "prngreport/battery/job.h"

#include <algorithm>

#include "prngreport/process/shell_words.h"

std::string result_key(const stream_source& source, const test_request& request)
{
    std::string key = source.row ? std::string(source.row->name) + (source.full_form ? ".full" : ".sample")
                                 : source.label + ".stream";
    key += ".d" + std::to_string(request.test.number);
    if (request.test.ntuple >= 0)
        key += "n" + std::to_string(request.test.ntuple);
    if (request.skip > 0 || request.psamples > 0)
        key += ".skip" + std::to_string(request.skip) + "p" + std::to_string(request.psamples);
    return key;
}

battery_job make_job(const stream_source& source, const test_request& request, battery_choice choice,
                     const deadlines& limits)
{
    battery_job job;
    job.source = source;
    job.request = request;
    job.choice = choice;
    job.key = result_key(source, request);
    job.expected = request.scale * expected_seconds(request.test);
    job.deadline = choice == battery_choice::full ? limits.full_battery_test(job.expected)
                                                  : limits.battery_test(job.expected);
    return job;
}

std::vector<battery_job> jobs_of(const std::vector<stream_source>& sources, const std::vector<dieharder_test>& tests,
                                 battery_choice choice, const deadlines& limits)
{
    std::vector<battery_job> jobs;
    for (size_t s = 0; s < sources.size(); ++s)
        for (const dieharder_test& test : tests) {
            jobs.push_back(make_job(sources[s], {test}, choice, limits));
            jobs.back().stream = s;
        }
    std::stable_sort(jobs.begin(), jobs.end(),
                     [](const battery_job& a, const battery_job& b) { return a.expected > b.expected; });
    return jobs;
}

std::vector<std::string> job_stream(const battery_job& job)
{
    return job.source.command(job.source, job.request.skip);
}

std::vector<std::string> job_engine(const battery_job& job)
{
    std::vector<std::string> arguments = dieharder_arguments(job.request.test, job.choice);
    if (job.request.psamples > 0)
        arguments.insert(arguments.begin() + 1, {"-p", std::to_string(job.request.psamples)});
    return arguments;
}

std::string job_line(const std::string& prngreport, const std::string& plan, const battery_job& job)
{
    // The key after "--" whatever it begins with: a stream's name may begin
    // with '-'.
    return shell_command({prngreport, "--run-job", plan, "--", job.key});
}

std::string hand_command(const battery_job& job)
{
    std::string stream;
    if (job.source.row != nullptr) {
        std::vector<std::string> feed = job_stream(job);
        // --count-read only reports the bytes read on standard error, for
        // the battery's bookkeeping; the stream is the same without it.
        feed.erase(std::remove(feed.begin(), feed.end(), "--count-read"), feed.end());
        stream = shell_command(feed);
    } else {
        stream = skipped_command(job.source.shell_command, job.request.skip);
    }
    return stream + " | " + shell_command(job_engine(job));
}
