/*
 * Turns a stream with a test or a length into a job record, and derives that run's names and
 * command lines from the record. make_job and make_engine_job fill in the key, the expected
 * seconds and the deadline; jobs_of pairs streams with tests through make_job. job_stream and
 * job_engine give the two sides of a pipeline as argument lists, and hand_command writes a
 * pipeline as shell text. Nothing here starts a process.
 */
#include "prngreport/battery/job.h"

#include <algorithm>

#include "prngreport/engines/practrand.h"
#include "prngreport/engines/streamtest_engine.h"
#include "prngreport/process/find_program.h"
#include "prngreport/process/shell_words.h"

namespace {

// The start of both kinds of key. The form is part of it, so a generator's sample and full streams
// keep separate results; a user's stream has no row and goes by its label.
std::string stream_key(const stream_source& source)
{
    return source.row ? std::string(source.row->name) + (source.full_form ? ".full" : ".sample")
                      : source.label + ".stream";
}

// streamtest and RNG_test take some 12 s of processor time a GiB here.
constexpr double engine_seconds_per_gib = 12;

}  // namespace

// The name goes into keys and job_test's text, so changing one cuts a job off from what was kept
// under the old name. The switch has no default, which lets a compiler warn of an engine added
// without a name.
const char* engine_name(engine_kind engine)
{
    switch (engine) {
    case engine_kind::streamtest: return "streamtest";
    case engine_kind::practrand: return "practrand";
    case engine_kind::dieharder: break;
    }
    return "dieharder";
}

// The request and the choice keep their defaults, so job_stream asks for a skip of 0.
battery_job make_engine_job(const stream_source& source, engine_kind engine, uint64_t length,
                            const std::string& program, const deadlines& limits)
{
    battery_job job;
    job.engine = engine;
    job.length = length;
    job.program = program;
    job.source = source;
    job.key = stream_key(source) + "." + engine_name(engine) + "." + std::to_string(length);
    // A length of 1073741824 is one GiB and gives 12 s; half of that gives 6 s.
    job.expected = engine_seconds_per_gib * static_cast<double>(length) / static_cast<double>(uint64_t{1} << 30);
    // Room too for a user's stream that is slower than the tests: 4 MB/s.
    job.deadline = limits.battery_test(std::max(job.expected, static_cast<double>(length) / 4e7));
    return job;
}

int job_word_bits(const battery_job& job)
{
    return engine_word_bits({job.source.row, job.source.full_form, job.source.shell_command});
}

// Leaves the stream out, so the same test on two streams gives the same text. The ntuple is
// written even when negative, where result_key drops it.
std::string job_test(const battery_job& job)
{
    if (job.engine != engine_kind::dieharder)
        return std::string(engine_name(job.engine)) + " " + std::to_string(job.length);
    return "dieharder " + std::to_string(job.request.test.number) + " " + std::to_string(job.request.test.ntuple);
}

std::string job_description(const battery_job& job)
{
    return (job.engine == engine_kind::dieharder ? describe_test(job.request.test) : engine_name(job.engine)) +
           " of " + job.source.label;
}

std::string result_key(const stream_source& source, const test_request& request)
{
    std::string key = stream_key(source);
    key += ".d" + std::to_string(request.test.number);
    if (request.test.ntuple >= 0)
        key += "n" + std::to_string(request.test.ntuple);
    // Either setting writes both, so 200 samples with no skip gives ".skip0p200". A re-test thus
    // has another key than the plain test, whose result stays in place.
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
    // The scale stretches the list's time for a request that reads more than usual: 2 on a test of
    // 10 s gives 20 s, and the deadline is worked out from that longer time.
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
            // {test} sets only the test; skip, samples and scale keep their defaults of 0, 0 and
            // 1.
            jobs.push_back(make_job(sources[s], {test}, choice, limits));
            // Set before the sort, which mixes the streams: afterwards this index is what leads
            // back to the job's place in `sources`.
            jobs.back().stream = s;
        }
    // Stable, so jobs of equal expected time stay in the order of the streams and, within one, of
    // the tests.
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
    if (job.engine == engine_kind::streamtest)
        return {"streamtest", "--word", std::to_string(job_word_bits(job)), "--to", std::to_string(job.length)};
    if (job.engine == engine_kind::practrand) {
        std::vector<std::string> arguments = practrand_arguments(job_word_bits(job), job.length);
        // practrand_arguments leaves the program out, so the path goes in front here;
        // dieharder_arguments already begins with its name.
        arguments.insert(arguments.begin(), job.program);
        return arguments;
    }
    std::vector<std::string> arguments = dieharder_arguments(job.request.test, job.choice);
    // begin() + 1 keeps the program's name first: "dieharder", then "-p", "200", then the test's
    // own arguments.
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
    // streamtest draws a built-in's stream itself, as the report's run does.
    if (job.engine == engine_kind::streamtest && job.source.row != nullptr)
        return shell_command({suite_program_from_root("streamtest"), job.source.row->name, "--form",
                              job.source.full_form ? "full" : "sample", "--to", std::to_string(job.length)});
    std::string stream;
    if (job.source.row != nullptr) {
        std::vector<std::string> feed = job_stream(job);
        // --count-read only reports the bytes read on standard error, for
        // the battery's bookkeeping; the stream is the same without it.
        feed.erase(std::remove(feed.begin(), feed.end(), "--count-read"), feed.end());
        stream = shell_command(feed);
    } else {
        // A user's command is shell text already, so it goes in unquoted by shell_command, which
        // would make a single word of it.
        stream = skipped_command(job.source.shell_command, job.request.skip);
    }
    std::vector<std::string> engine = job_engine(job);
    // Only a user's stream gets here with streamtest, a built-in's having returned above. The bare
    // name from job_engine becomes a path that can be typed from the root.
    if (job.engine == engine_kind::streamtest)
        engine[0] = suite_program_from_root("streamtest");
    return stream + " | " + shell_command(engine);
}
