#include "prngreport/battery/battery.h"

#include <algorithm>
#include <map>
#include <optional>

#include "generators/output_forms.h"
#include "prngreport/battery/dieharder_lines.h"
#include "prngreport/battery/durations.h"
#include "prngreport/battery/job.h"
#include "prngreport/battery/run_jobs.h"
#include "prngreport/battery/test_list.h"
#include "prngreport/process/find_program.h"
#include "prngreport/process/pipeline.h"
#include "prngreport/process/spawn.h"
#include "stream_tests/verdict_rule.h"

namespace {

constexpr int minimum_retest_psamples = 10;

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
            const int psamples = run.outcomes[i - first].psamples;
            request.test = listed;
            request.skip = run.bytes_drawn;
            request.psamples = std::max({request.psamples, 2 * psamples, minimum_retest_psamples});
            request.scale = static_cast<double>(request.psamples) / std::max(psamples, 1);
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
void gather(engine_result& outcome, const std::vector<const test_run*>& runs)
{
    outcome.tests.clear();
    outcome.problem.clear();
    size_t problems = 0, missing = 0;
    for (const test_run* run : runs) {
        outcome.tests.insert(outcome.tests.end(), run->outcomes.begin(), run->outcomes.end());
        if (run->missing) {
            ++missing;
            continue;
        }
        if (!run->problem.empty() && problems++ == 0)
            outcome.problem = run->problem;
    }
    if (problems > 1)
        outcome.problem += "; and " + std::to_string(problems - 1) + " more of its " + std::to_string(runs.size()) +
                           " tests";
    judge_results(outcome.tests);
    outcome.judged = problems == 0 ? worst_of(outcome.tests) : verdict::error;
    // Results still to come: no verdict but how far it has got.
    if (missing > 0 && problems == 0) {
        outcome.judged = verdict::incomplete;
        outcome.problem = "incomplete: " + std::to_string(missing) + " of " + std::to_string(runs.size()) +
                          " tests missing";
    }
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
        again.problem = rerun.problem;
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

battery_streams streams_to_test(const std::vector<generator_report>& lines, const std::string& samplestream_path)
{
    // Two streams a row of the suite, each tested once however many rows it
    // is the stream of; a user's stream is bytes as they come, in no other
    // form.
    battery_streams streams;
    std::map<std::pair<const generator_row*, bool>, size_t> tested;
    std::vector<std::pair<stream_use, stream_ref>> copies;
    for (size_t l = 0; l < lines.size(); ++l) {
        const generator_report& line = lines[l];
        if (line.row == nullptr) {
            streams.uses.push_back({l, false, streams.sources.size(), false});
            streams.sources.push_back(command_source(line.name, line.command));
            continue;
        }
        for (const bool full_form : {false, true}) {
            const stream_ref same = same_stream_as(*line.row, full_form);
            if (!(same == stream_ref{line.row, full_form})) {
                copies.push_back({{l, full_form, 0, true}, same});
                continue;
            }
            tested[{line.row, full_form}] = streams.sources.size();
            streams.uses.push_back({l, full_form, streams.sources.size(), false});
            streams.sources.push_back(samplestream_source(samplestream_path, *line.row, full_form));
        }
    }
    // A stream that is another's bytes by construction, and whose first is
    // not in the report, is tested as that one.
    for (auto& [use, same] : copies) {
        const auto first = tested.find({same.row, same.full_form});
        if (first != tested.end()) {
            use.source = first->second;
        } else {
            use.source = tested[{same.row, same.full_form}] = streams.sources.size();
            use.same_as = false;
            streams.sources.push_back(samplestream_source(samplestream_path, *same.row, same.full_form));
        }
        streams.uses.push_back(use);
    }
    return streams;
}

void run_batteries(std::vector<generator_report>& lines, battery_choice choice, unsigned jobs,
                   const std::string& samplestream_path, const deadlines& limits, const result_store& store,
                   bool run_missing, const dieharder_listing* listing, const measured_durations& earlier)
{
    const battery_streams streams = streams_to_test(lines, samplestream_path);
    auto outcome_of = [&](const stream_use& use) {
        generator_battery& battery = lines[use.line].battery;
        return use.full_form ? &battery.full : &battery.sample;
    };
    std::vector<stream_outcome*> outcomes(streams.sources.size(), nullptr);
    for (const stream_use& use : streams.uses)
        if (!use.same_as)
            outcomes[use.source] = outcome_of(use);
    for (generator_report& line : lines)
        if (line.row == nullptr)
            dieharder_of(line.battery.full).problem = "a stream of bytes has no other form";
    run_battery(streams.sources, outcomes, choice, jobs, limits, store, run_missing, listing, earlier);
    for (const stream_use& use : streams.uses)
        if (use.same_as) {
            stream_outcome& outcome = *outcome_of(use);
            dieharder_of(outcome) = dieharder_of(*outcomes[use.source]);
            // Tested once whatever the battery: streamtest and RNG_test run
            // on every stream, and the copy shows the first's runs.
            const stream_source& source = streams.sources[use.source];
            outcome.same_as = std::string(source.row->name) + (source.full_form ? ", full" : ", sample");
        }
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

std::vector<battery_job> first_jobs(const std::vector<stream_source>& sources, const std::vector<dieharder_test>& tests,
                                    battery_choice choice, const deadlines& limits,
                                    const measured_durations& measured)
{
    std::vector<battery_job> jobs = jobs_of(sources, tests, choice, limits);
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
            battery_job job = make_job(jobs[i].source, request, choice, limits);
            job.stream = jobs[i].stream;
            job.expected = kept.seconds;
            job.processor = kept.processor;
            job.ahead = true;
            jobs.push_back(job);
        }
    longest_first(jobs);
    return jobs;
}

void run_battery(const std::vector<stream_source>& sources, const std::vector<stream_outcome*>& outcomes,
                 battery_choice choice, unsigned jobs, const deadlines& limits, const result_store& store,
                 bool run_missing, const dieharder_listing* listing, const measured_durations& earlier)
{
    if (choice == battery_choice::none || !dieharder_available()) {
        same_for_all(outcomes, verdict::not_run, "not run");
        return;
    }
    std::string why;
    const std::vector<dieharder_test> tests =
        battery_tests(choice, listing != nullptr ? *listing : list_dieharder(limits.query()), why);
    if (tests.empty()) {
        same_for_all(outcomes, verdict::error, why);
        return;
    }
    auto test_index = [&](const dieharder_test& test) {
        return static_cast<size_t>(std::find_if(tests.begin(), tests.end(),
                                                [&](const dieharder_test& each) {
                                                    return each.number == test.number && each.ntuple == test.ntuple;
                                                }) -
                                   tests.begin());
    };

    // The longest first, by what was measured here where it was.
    measured_durations measured = kept_durations(store.directory);
    measured.insert(earlier.begin(), earlier.end());
    std::vector<battery_job> work = first_jobs(sources, tests, choice, limits, measured);
    const size_t given = work.size();
    std::map<std::string, size_t> ahead;
    for (size_t i = 0; i < given; ++i)
        if (work[i].ahead)
            ahead[work[i].key] = i;
    // The re-tests started ahead that their runs called for again.
    std::vector<bool> taken(given, false);
    auto take_ahead = [&](const battery_job& job) {
        const auto found = ahead.find(job.key);
        if (found == ahead.end())
            return false;
        taken[found->second] = true;
        return true;
    };
    auto is_retest = [&](size_t i) { return i >= given || (work[i].ahead && taken[i]); };

    // A result that may yet end SUSPECT is tested again as soon as its run
    // ends; what the rest of its stream's results turn out to be only
    // narrows what it may end as.
    retest_watch watch(sources.size(), tests.size());
    const follow_ups then = [&](size_t index, const test_run& run) -> std::vector<battery_job> {
        if (index >= given || work[index].ahead)
            return {};
        const battery_job& first = work[index];
        const std::optional<test_request> again =
            watch.ended(first.stream, test_index(first.request.test), first.request.test, run);
        if (!again)
            return {};
        battery_job job = make_job(first.source, *again, choice, limits);
        job.stream = first.stream;
        if (take_ahead(job))
            return {};
        return {job};
    };
    const std::vector<test_run> runs = run_jobs(work, jobs, "tests", store, run_missing, then);

    // Back into test order, stream by stream.
    std::map<std::pair<size_t, size_t>, const test_run*> by_test;
    std::map<std::pair<size_t, size_t>, size_t> retested;
    for (size_t i = 0; i < work.size(); ++i) {
        const size_t t = test_index(work[i].request.test);
        if (is_retest(i))
            by_test[{sources.size() + work[i].stream, t}] = &runs[i];
        else if (!work[i].ahead)
            by_test[{work[i].stream, t}] = &runs[i];
    }
    std::vector<engine_result*> results;
    for (size_t s = 0; s < sources.size(); ++s) {
        std::vector<const test_run*> in_order;
        for (size_t test = 0; test < tests.size(); ++test)
            in_order.push_back(by_test.at({s, test}));
        results.push_back(&dieharder_of(*outcomes[s]));
        gather(*results[s], in_order);
        for (test_outcome& test : results[s]->tests)
            test.periods_drawn = periods_drawn(sources[s], test.bytes_drawn);
    }

    // Each suspect result settled by its re-test: the one started as its
    // run ended, or, where none was (results collected from a plan), one
    // run now.
    std::vector<battery_job> again;
    for (size_t s = 0; s < sources.size(); ++s) {
        if (results[s]->judged == verdict::error)
            continue;
        std::map<size_t, test_request> suspects;
        for (const test_outcome& test : results[s]->tests) {
            if (test.judged != verdict::suspect)
                continue;
            const auto listed = std::find_if(tests.begin(), tests.end(), [&](const dieharder_test& each) {
                return each.number == test.number && (each.ntuple < 0 || each.ntuple == test.ntuple);
            });
            const size_t t = static_cast<size_t>(listed - tests.begin());
            if (by_test.count({sources.size() + s, t}) > 0)
                continue;
            test_request& request = suspects[t];
            request.test = *listed;
            request.skip = test.bytes_drawn;
            request.psamples = std::max({request.psamples, 2 * test.psamples, minimum_retest_psamples});
            request.scale = static_cast<double>(request.psamples) / std::max(test.psamples, 1);
        }
        for (const auto& [t, request] : suspects) {
            battery_job job = make_job(sources[s], request, choice, limits);
            job.stream = s;
            // One kept from another folder is no result where only kept
            // results are read.
            const auto found = ahead.find(job.key);
            if (found != ahead.end() && runs[found->second].missing)
                ahead.erase(found);
            const size_t index = ahead.count(job.key) > 0 ? ahead[job.key] : 0;
            if (take_ahead(job))
                by_test[{sources.size() + s, t}] = &runs[index];
            else
                again.push_back(job);
        }
    }
    // Such re-tests are few and short: collected results get theirs here.
    const std::vector<test_run> reruns = run_jobs(again, jobs, "re-tests", store);
    for (size_t i = 0; i < again.size(); ++i)
        by_test[{sources.size() + again[i].stream, test_index(again[i].request.test)}] = &reruns[i];
    std::map<std::pair<size_t, size_t>, const test_request*> requests;
    for (size_t i = 0; i < work.size(); ++i)
        if (is_retest(i))
            requests[{work[i].stream, test_index(work[i].request.test)}] = &work[i].request;
    for (const battery_job& job : again)
        requests[{job.stream, test_index(job.request.test)}] = &job.request;
    for (const auto& [where, request] : requests) {
        const auto [s, t] = where;
        engine_result& outcome = *results[s];
        if (outcome.judged == verdict::error)
            continue;
        const test_run& rerun = *by_test.at({sources.size() + s, t});
        // The ntuple of the re-run's own lines, where the test took none.
        for (const test_outcome& test : outcome.tests)
            if (test.number == request->test.number && test.judged == verdict::suspect &&
                (request->test.ntuple < 0 || test.ntuple == request->test.ntuple))
                settle(outcome.tests, test.number, test.ntuple, *request, rerun);
        outcome.judged = worst_of(outcome.tests);
    }
}
