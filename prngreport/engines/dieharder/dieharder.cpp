#include "prngreport/engines/dieharder/dieharder.h"

#include <algorithm>
#include <map>
#include <optional>

#include "generators/output_forms.h"
#include "prngreport/engines/dieharder/dieharder_lines.h"
#include "prngreport/engines/dieharder/dieharder_run.h"
#include "prngreport/engines/dieharder/hand_commands.h"
#include "prngreport/engines/dieharder/test_list.h"
#include "prngreport/engines/run_engines.h"
#include "prngreport/jobs/durations.h"
#include "prngreport/jobs/job.h"
#include "prngreport/jobs/run_jobs.h"
#include "prngreport/process/find_program.h"
#include "prngreport/process/pipeline.h"
#include "prngreport/process/spawn.h"
#include "stream_tests/verdict_rule.h"

namespace {

constexpr int minimum_retest_psamples = 10;

// The most a result file holds: the longest list of result lines dieharder
// gives (sts_serial's 31) takes some 2 KiB.
constexpr size_t record_bound = 16 * 1024;

// The re-test of a suspect result of the test, on the part of the stream
// after `skip` bytes: twice the samples of the result it repeats, at least
// minimum_retest_psamples, the most that any of the test's lines asks.
void ask_again(test_request& request, const dieharder_test& test, uint64_t skip, int psamples)
{
    request.test = test;
    request.skip = skip;
    request.psamples = std::max({request.psamples, 2 * psamples, minimum_retest_psamples});
    request.scale = static_cast<double>(request.psamples) / std::max(psamples, 1);
}

// What a stream's first runs have given so far, and which of them call for
// a re-test. Holm's adjusted q of a result is bounded by the results known:
// no lower than with those alone (the rest as q = 0 would leave it there),
// no higher than with the rest as q = 1. A result whose bounds straddle
// either threshold may end SUSPECT.
class retest_watch {
public:
    retest_watch(size_t streams, size_t tests) : known_(streams), ended_(streams, std::vector<bool>(tests)) {}

    // The re-test a first run that ended calls for, if any.
    std::optional<test_request> ended(size_t stream, size_t test, const dieharder_test& listed, const test_run& run)
    {
        ended_[stream][test] = true;
        if (!run.problem.empty() || run.outcomes.empty())
            return std::nullopt;
        lines_[test] = std::max(lines_[test], run.outcomes.size());
        std::vector<double>& known = known_[stream];
        const size_t first = known.size();
        for (const test_outcome& outcome : run.outcomes)
            known.push_back(two_sided(outcome.p));
        size_t untested = 0;
        for (size_t t = 0; t < ended_[stream].size(); ++t)
            if (!ended_[stream][t])
                untested += lines_.count(t) > 0 ? lines_[t] : most_lines;
        const std::vector<double> low = holm_adjusted(known), high = holm_adjusted(known, untested);
        test_request request;
        for (size_t i = first; i < known.size(); ++i) {
            if (low[i] >= suspect_below || high[i] < failed_below)
                continue;
            ask_again(request, listed, run.bytes_drawn, run.outcomes[i - first].psamples);
        }
        if (request.psamples == 0)
            return std::nullopt;
        return request;
    }

private:
    // The most result lines a test gives (sts_serial's 31), for one not seen
    // yet.
    static constexpr size_t most_lines = 32;
    std::vector<std::vector<double>> known_;
    std::vector<std::vector<bool>> ended_;
    std::map<size_t, size_t> lines_;  // the most lines each test gave on any stream
};

// dieharder's result on the stream, judged by its tests.
engine_result& dieharder_of(stream_outcome& stream)
{
    engine_result& result = engine_named(stream, "dieharder");
    result.by_test = true;
    return result;
}

// Every stream: not run, or an error that none of them escaped.
void same_for_all(const std::vector<stream_outcome*>& outcomes, verdict judged, const std::string& problem)
{
    for (stream_outcome* stream : outcomes) {
        engine_result& result = dieharder_of(*stream);
        result.judged = judged;
        result.problem = problem;
        result.tests.clear();
    }
}

// How many periods of its generator a stream's first `bytes` hold, past the
// calls before its cycle: the full form packs full_width bits a call, the
// sample form one byte a call (the raw row's a word). 0 where not known.
double periods_drawn(const stream_source& source, uint64_t bytes)
{
    if (source.row == nullptr || source.row->period == 0)
        return 0;
    const double bits_per_call = source.full_form ? source.row->full_width : 8.0 * sample_unit(*source.row);
    const double calls = 8.0 * static_cast<double>(bytes) / bits_per_call;
    const double cycling = calls - static_cast<double>(source.row->pre_period);
    return cycling > 0 ? cycling / static_cast<double>(source.row->period) : 0;
}

// One stream's first runs gathered in test order: its results judged, or
// the first problem (and how many of its tests had one).
// A test that met a file's end is left out of the family, named in
// `too_short`; where every test did, dieharder is not run on the file.
void gather(engine_result& outcome, const std::vector<const test_run*>& runs, const std::vector<std::string>& names,
            uint64_t file_bytes)
{
    outcome.tests.clear();
    outcome.problem.clear();
    outcome.missing.clear();
    outcome.too_short.clear();
    outcome.bad_result = false;
    size_t problems = 0, missing = 0;
    std::vector<std::string> unfit;
    for (size_t i = 0; i < runs.size(); ++i) {
        const test_run* run = runs[i];
        if (met_file_end(*run)) {
            unfit.push_back(names[i]);
            continue;
        }
        outcome.tests.insert(outcome.tests.end(), run->outcomes.begin(), run->outcomes.end());
        if (run->missing) {
            ++missing;
            continue;
        }
        if (!run->problem.empty() && problems++ == 0) {
            outcome.problem = run->problem;
            outcome.bad_result = run->bad;
        }
    }
    if (problems > 1)
        outcome.problem +=
            "; and " + std::to_string(problems - 1) + " more of its " + std::to_string(runs.size()) + " tests";
    if (!unfit.empty()) {
        std::string listed;
        for (const std::string& name : unfit)
            listed += (listed.empty() ? "" : ", ") + name;
        if (unfit.size() == runs.size() && runs.size() > 1)
            listed = "each of its " + std::to_string(runs.size()) + " tests";
        else if (unfit.size() > 1)
            listed += ": each";
        outcome.too_short = listed + " needs more than " + std::to_string(file_bytes) + " bytes, the file has " +
                            std::to_string(file_bytes);
    }
    judge_results(outcome.tests);
    outcome.judged = problems == 0 ? worst_of(outcome.tests) : verdict::error;
    if (problems == 0 && missing == 0 && unfit.size() == runs.size()) {
        outcome.judged = verdict::not_run;
        outcome.problem = outcome.too_short;
    }
    // Results still to come: no verdict but how far it has got.
    if (missing > 0 && problems == 0)
        mark_incomplete(outcome, std::to_string(missing) + " of " + std::to_string(runs.size()) + " tests missing");
}

// A re-run's results laid beside the suspect results of the run it repeats,
// line by line, and each of those settled by it.
void settle(std::vector<test_outcome>& tests, int number, int ntuple, const test_request& request,
            const test_run& rerun)
{
    std::vector<test_outcome> results = rerun.outcomes;
    judge_results(results);
    for (test_outcome& test : tests) {
        if (test.number != number || test.ntuple != ntuple || test.judged != verdict::suspect)
            continue;
        retest again;
        again.skip = request.skip;
        again.psamples = request.psamples;
        again.bytes_drawn = rerun.bytes_drawn;
        again.problem = met_file_end(rerun) ? "the file ended before it was done" : rerun.problem;
        const auto same_line = std::find_if(results.begin(), results.end(),
                                            [&](const test_outcome& each) { return each.line == test.line; });
        if (again.problem.empty() && same_line == results.end())
            again.problem = "no result line " + std::to_string(test.line + 1);
        if (again.problem.empty()) {
            again.p = same_line->p;
            again.said = same_line->said;
            again.q = same_line->q;
            again.adjusted = same_line->adjusted;
        }
        test.rerun = again;
        test.judged = settled(test);
    }
}

}  // namespace

const engine_result& dieharder_result_of(const stream_outcome& stream)
{
    static const engine_result none = [] {
        engine_result result;
        result.engine = "dieharder";
        result.by_test = true;
        return result;
    }();
    const engine_result* found = find_engine(stream, "dieharder");
    return found != nullptr ? *found : none;
}

bool dieharder_available()
{
    return !find_program("dieharder").empty();
}

dieharder_listing list_dieharder(double seconds)
{
    const pipeline_run run = run_pipeline({{{"dieharder", "-l"}}}, {}, {seconds});
    dieharder_listing listing;
    listing.version = parse_dieharder_version(run.output);
    listing.usable = parse_dieharder_usable_tests(run.output);
    const child_outcome& lister = run.children[0];
    listing.stopped = run.stopped;
    listing.ending = lister.started ? describe_ending(lister) : lister.start_error;
    return listing;
}

std::vector<dieharder_test> battery_tests(battery_choice choice, const dieharder_listing& listing, std::string& why)
{
    if (choice != battery_choice::full)
        return brief_tests();
    const std::vector<dieharder_test> tests = full_tests(listing.usable);
    if (tests.empty())
        why = "dieharder died: no list of its tests: " + (!listing.stopped.empty() ? listing.stopped : listing.ending);
    return tests;
}

std::vector<engine_job> first_jobs(const std::vector<stream_source>& sources, const std::vector<dieharder_test>& tests,
                                   battery_choice choice, const deadlines& limits, const measured_durations& measured)
{
    std::vector<engine_job> jobs = jobs_of(sources, tests, choice, limits);
    expect_measured(jobs, measured);
    const size_t firsts = jobs.size();
    for (size_t i = 0; i < firsts; ++i)
        for (const kept_retest& kept : kept_retests(jobs[i], measured)) {
            test_request request = jobs[i].request;
            request.skip = kept.skip;
            request.psamples = kept.psamples;
            // Twice the first run's samples, or the least a re-test takes
            // where that is more (and the first run's samples unknown).
            request.scale = kept.psamples > minimum_retest_psamples ? 2.0 : kept.psamples;
            engine_job job = make_job(jobs[i].source, request, choice, limits);
            job.stream = jobs[i].stream;
            job.expected = kept.seconds;
            job.processor = kept.processor;
            job.ahead = true;
            jobs.push_back(job);
        }
    longest_first(jobs);
    return jobs;
}

namespace {

// A test of the list on a stream: the stream's place among the sources, the
// test's in the list.
using stream_test = std::pair<size_t, size_t>;

// dieharder's part in a report: its first runs of every test on every
// stream, a re-test as soon as a run that may end SUSPECT has ended, and
// each stream's results gathered, each suspect one settled by its re-test.
class dieharder_session : public engine_session {
public:
    explicit dieharder_session(const engine_work& work) : work_(work) {}

    std::vector<engine_job> jobs(std::string& why) override
    {
        std::vector<stream_outcome*> outcomes;
        for (const stream_place& place : work_.places)
            if (!place.same_as)
                outcomes.push_back(place.outcome);
        const engine_setup& setup = work_.setup;
        if (setup.battery == battery_choice::none || !dieharder_available()) {
            same_for_all(outcomes, verdict::not_run, "");
            return {};
        }
        tests_ = battery_tests(setup.battery,
                               setup.listing != nullptr ? *setup.listing : list_dieharder(setup.limits.query()), why);
        if (tests_.empty()) {
            same_for_all(outcomes, verdict::error, why);
            return {};
        }
        // The longest first, by what was measured here where it was.
        work_jobs_ = first_jobs(work_.sources, tests_, setup.battery, setup.limits, work_.measured);
        given_ = work_jobs_.size();
        for (size_t i = 0; i < given_; ++i)
            if (work_jobs_[i].ahead)
                ahead_[work_jobs_[i].key] = i;
        taken_.assign(given_, false);
        watch_.emplace(work_.sources.size(), tests_.size());
        return work_jobs_;
    }

    // A result that may yet end SUSPECT is tested again as soon as its run
    // ends; what the rest of its stream's results turn out to be only
    // narrows what it may end as.
    std::vector<engine_job> then(size_t index, const test_run& run) override
    {
        if (index >= given_ || work_jobs_[index].ahead)
            return {};
        const engine_job& first = work_jobs_[index];
        const std::optional<test_request> again =
            watch_->ended(first.stream, test_index(first.request.test), first.request.test, run);
        if (!again)
            return {};
        engine_job job = make_job(first.source, *again, work_.setup.battery, work_.setup.limits);
        job.stream = first.stream;
        if (take_ahead(job))
            return {};
        work_jobs_.push_back(job);
        return {job};
    }

    void judge(const std::vector<engine_job>& work, const std::vector<test_run>& runs) override
    {
        if (!tests_.empty())
            judge_runs(work, runs);
        // A stream that is another's bytes by construction shows the
        // first's runs.
        for (const stream_place& copy : work_.places)
            if (copy.same_as)
                for (const stream_place& first : work_.places)
                    if (!first.same_as && first.source == copy.source)
                        dieharder_of(*copy.outcome) = dieharder_of(*first.outcome);
        // Each result's command as the page gives it, from the stream as
        // its generator's record names it.
        for (const stream_place& place : work_.places)
            if (place.generator != nullptr)
                note_hand_commands(*place.generator, place.full_form, dieharder_of(*place.outcome),
                                   work_.setup.battery);
    }

private:
    size_t test_index(const dieharder_test& test) const
    {
        return static_cast<size_t>(std::find_if(tests_.begin(), tests_.end(),
                                                [&](const dieharder_test& each) {
                                                    return each.number == test.number && each.ntuple == test.ntuple;
                                                }) -
                                   tests_.begin());
    }

    // The re-tests started ahead that their runs called for again.
    bool take_ahead(const engine_job& job)
    {
        const auto found = ahead_.find(job.key);
        if (found == ahead_.end())
            return false;
        taken_[found->second] = true;
        return true;
    }

    bool is_retest(const std::vector<engine_job>& work, size_t i) const
    {
        return i >= given_ || (work[i].ahead && taken_[i]);
    }

    void judge_runs(const std::vector<engine_job>& work, const std::vector<test_run>& runs);
    std::vector<engine_job> retests_wanted(const std::vector<engine_result*>& results,
                                           const std::vector<test_run>& runs,
                                           std::map<stream_test, const test_run*>& retests);

    engine_work work_;
    std::vector<dieharder_test> tests_;
    std::vector<engine_job> work_jobs_;  // the first jobs, then those given
    size_t given_ = 0;
    std::map<std::string, size_t> ahead_;
    std::vector<bool> taken_;
    std::optional<retest_watch> watch_;
};

// The re-tests that suspect results call for where none was started as
// their runs ended (results collected from a plan); one started ahead that
// a result calls for is taken as its re-test.
std::vector<engine_job> dieharder_session::retests_wanted(const std::vector<engine_result*>& results,
                                                          const std::vector<test_run>& runs,
                                                          std::map<stream_test, const test_run*>& retests)
{
    std::vector<engine_job> again;
    for (size_t s = 0; s < work_.sources.size(); ++s) {
        if (results[s]->judged == verdict::error)
            continue;
        std::map<size_t, test_request> suspects;
        for (const test_outcome& test : results[s]->tests) {
            if (test.judged != verdict::suspect)
                continue;
            const auto listed = std::find_if(tests_.begin(), tests_.end(), [&](const dieharder_test& each) {
                return each.number == test.number && (each.ntuple < 0 || each.ntuple == test.ntuple);
            });
            const size_t t = static_cast<size_t>(listed - tests_.begin());
            if (retests.count({s, t}) > 0)
                continue;
            ask_again(suspects[t], *listed, test.bytes_drawn, test.psamples);
        }
        for (const auto& [t, request] : suspects) {
            engine_job job = make_job(work_.sources[s], request, work_.setup.battery, work_.setup.limits);
            job.stream = s;
            // One kept from another folder is no result where only kept
            // results are read.
            const auto found = ahead_.find(job.key);
            if (found != ahead_.end() && runs[found->second].missing)
                ahead_.erase(found);
            const size_t index = ahead_.count(job.key) > 0 ? ahead_[job.key] : 0;
            if (take_ahead(job))
                retests[{s, t}] = &runs[index];
            else
                again.push_back(job);
            if (!work_.run_missing && work_.still_to_run != nullptr)
                work_.still_to_run->push_back(job);
        }
    }
    return again;
}

void dieharder_session::judge_runs(const std::vector<engine_job>& work, const std::vector<test_run>& runs)
{
    std::vector<stream_outcome*> outcome_of_source(work_.sources.size(), nullptr);
    for (const stream_place& place : work_.places)
        if (!place.same_as)
            outcome_of_source[place.source] = place.outcome;
    // Back into test order, stream by stream: each test's first run on
    // each stream, and its re-test where it had one.
    std::map<stream_test, const test_run*> first_runs, retests;
    for (size_t i = 0; i < work.size(); ++i) {
        const size_t t = test_index(work[i].request.test);
        if (is_retest(work, i))
            retests[{work[i].stream, t}] = &runs[i];
        else if (!work[i].ahead)
            first_runs[{work[i].stream, t}] = &runs[i];
    }
    std::vector<engine_result*> results;
    for (size_t s = 0; s < work_.sources.size(); ++s) {
        std::vector<const test_run*> in_order;
        std::vector<std::string> names;
        for (size_t test = 0; test < tests_.size(); ++test) {
            in_order.push_back(first_runs.at({s, test}));
            const std::string name = dieharder_test_name(tests_[test].number);
            names.push_back(name.empty() ? describe_test(tests_[test]) : name);
        }
        results.push_back(&dieharder_of(*outcome_of_source[s]));
        gather(*results[s], in_order, names, work_.sources[s].file_bytes);
        for (test_outcome& test : results[s]->tests)
            test.periods_drawn = periods_drawn(work_.sources[s], test.bytes_drawn);
    }

    // Each suspect result settled by its re-test: the one started as its
    // run ended, or, where none was (results collected from a plan), one
    // run now, or one that the plan's jobs kept. A collect runs none: what
    // is missing is left to the plan's job list, and its stream is not done.
    std::vector<engine_job> again = retests_wanted(results, runs, retests);
    const std::vector<test_run> reruns =
        run_jobs(again, work_.setup.jobs, dieharder_engine.teller, "re-tests", work_.store, work_.run_missing);
    std::vector<size_t> retests_missing(work_.sources.size());
    for (size_t i = 0; i < again.size(); ++i)
        if (reruns[i].missing)
            ++retests_missing[again[i].stream];
    for (size_t i = 0; i < again.size(); ++i)
        retests[{again[i].stream, test_index(again[i].request.test)}] = &reruns[i];
    std::map<stream_test, const test_request*> requests;
    for (size_t i = 0; i < work.size(); ++i)
        if (is_retest(work, i))
            requests[{work[i].stream, test_index(work[i].request.test)}] = &work[i].request;
    for (const engine_job& job : again)
        requests[{job.stream, test_index(job.request.test)}] = &job.request;
    for (const auto& [where, request] : requests) {
        const auto [s, t] = where;
        engine_result& outcome = *results[s];
        if (outcome.judged == verdict::error)
            continue;
        const test_run& rerun = *retests.at({s, t});
        // The ntuple of the re-run's own lines, where the test took none.
        for (const test_outcome& test : outcome.tests)
            if (test.number == request->test.number && test.judged == verdict::suspect &&
                (request->test.ntuple < 0 || test.ntuple == request->test.ntuple))
                settle(outcome.tests, test.number, test.ntuple, *request, rerun);
        if (outcome.judged != verdict::incomplete)
            outcome.judged = worst_of(outcome.tests);
    }
    for (size_t s = 0; s < work_.sources.size(); ++s) {
        engine_result& outcome = *results[s];
        if (retests_missing[s] == 0 || outcome.judged == verdict::error || outcome.judged == verdict::failed)
            continue;
        const std::string missing = retests_missing[s] == 1
                                        ? "1 re-test of a suspect result missing"
                                        : std::to_string(retests_missing[s]) + " re-tests of suspect results missing";
        mark_incomplete(outcome, outcome.judged == verdict::incomplete ? outcome.missing + "; " + missing : missing);
    }
}

}  // namespace

const engine dieharder_engine = {
    "dieharder",
    "dieharder",
    "batteries",
    "dieharder",
    "tests",
    record_bound,
    piped_hand_command,
    run_test,
    [](const std::string& record, uint64_t bytes_drawn, const engine_job& job, test_run& run) {
        return read_test_output(record, job.request, bytes_drawn, run);
    },
    [](const engine_job& job) { return describe_test(job.request.test) + " of " + job.source.label; },
    [](const engine_job& job) {
        return std::to_string(job.request.test.number) + " " + std::to_string(job.request.test.ntuple);
    },
    [](const engine_setup& setup) { return setup.battery != battery_choice::none; },
    [](const engine_work& work) -> std::unique_ptr<engine_session> {
        return std::make_unique<dieharder_session>(work);
    }};

engine_run engine_run_of(battery_choice choice, unsigned jobs, const deadlines& limits)
{
    engine_run run;
    run.setup.battery = choice;
    run.setup.jobs = jobs;
    run.setup.limits = limits;
    return run;
}

void run_batteries(std::vector<generator_report>& generators, const std::string& samplestream_path,
                   const engine_run& run)
{
    run_phase("batteries", generators, samplestream_path, run, {&dieharder_engine});
}

void run_battery(const std::vector<stream_source>& sources, const std::vector<stream_outcome*>& outcomes,
                 const engine_run& run)
{
    engine_work work;
    work.setup = run.setup;
    work.sources = sources;
    for (size_t s = 0; s < sources.size(); ++s)
        work.places.push_back({s, outcomes[s]});
    work.store = run.store;
    work.run_missing = run.run_missing;
    work.still_to_run = run.still_to_run;
    work.measured = kept_durations(run.store.directory);
    work.measured.insert(run.earlier.begin(), run.earlier.end());
    run_sessions({&dieharder_engine}, work);
}
