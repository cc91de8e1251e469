/*
 * Decides which streams a report tests, runs the engines' jobs on them in one shared list and
 * hands each engine its own results to judge. run_phase drives this: streams_to_test turns the
 * generators into distinct sources and the uses made of them, each use becomes a place that points
 * at the outcome to fill, and run_sessions starts a session per engine, runs the jobs and has each
 * session judge. Places point into the generators vector, so it must not be resized during a run.
 * engine_jobs only lists the jobs, without running them.
 */
#include "prngreport/engines/run_engines.h"

#include "prngreport/engines/streamtest_engine.h"

#include <algorithm>
#include <map>

#include "generators/output_forms.h"
#include "prngreport/jobs/durations.h"
#include "prngreport/jobs/run_jobs.h"

report_streams streams_to_test(const std::vector<generator_report>& generators, const std::string& samplestream_path)
{
    // Two streams a row of the suite, each tested once however many rows it
    // is the stream of; a user's stream is bytes as they come, in no other
    // form.
    report_streams streams;
    // Maps a row and form to the index of its source. Copies wait in the second list until all
    // generators have been seen, since a copy may come before the stream it repeats.
    std::map<std::pair<const generator_row*, bool>, size_t> tested;
    std::vector<std::pair<stream_use, stream_ref>> copies;
    for (size_t g = 0; g < generators.size(); ++g) {
        const generator_report& generator = generators[g];
        if (generator.row == nullptr) {
            streams.uses.push_back({g, false, streams.sources.size(), false});
            streams.sources.push_back(command_source(generator.name, generator.command, generator.word_bits,
                                                     generator.file_bytes, quoted_words(generator)));
            continue;
        }
        for (const bool full_form : {false, true}) {
            const stream_ref same = same_stream_as(*generator.row, full_form);
            if (!(same == stream_ref{generator.row, full_form})) {
                copies.push_back({{g, full_form, 0, true}, same});
                continue;
            }
            tested[{generator.row, full_form}] = streams.sources.size();
            streams.uses.push_back({g, full_form, streams.sources.size(), false});
            streams.sources.push_back(samplestream_source(samplestream_path, *generator.row, full_form));
        }
    }
    // A stream that is another's bytes by construction, and whose first is
    // not in the report, is tested as that one.
    for (auto& [use, same] : copies) {
        const auto first = tested.find({same.row, same.full_form});
        if (first != tested.end()) {
            use.source = first->second;
        } else {
            // The new source is recorded in tested, so that later copies share it. If B and C both
            // repeat an A that is not in the report, B gets a new source and stops being a copy,
            // while C finds that source and stays one.
            use.source = tested[{same.row, same.full_form}] = streams.sources.size();
            use.same_as = false;
            streams.sources.push_back(samplestream_source(samplestream_path, *same.row, same.full_form));
        }
        streams.uses.push_back(use);
    }
    return streams;
}

void engines_listed(std::vector<generator_report>& generators, const engine_list& engines)
{
    for (generator_report& generator : generators)
        for (stream_outcome* stream : {&generator.streams.sample, &generator.streams.full})
            for (const engine* each : engines)
                engine_named(*stream, each->name);
}

std::vector<std::string> engine_phases(const engine_list& engines)
{
    std::vector<std::string> phases;
    // The search keeps the phases in the order in which the engines first name them.
    for (const engine* each : engines)
        if (std::find(phases.begin(), phases.end(), each->phase) == phases.end())
            phases.push_back(each->phase);
    return phases;
}

void run_sessions(const engine_list& engines, const engine_work& work)
{
    // engines[0] is read below for what run_jobs tells of the jobs, so an empty list must leave
    // here.
    if (engines.empty())
        return;
    std::vector<std::unique_ptr<engine_session>> sessions;
    std::vector<engine_job> jobs;
    // Each job's session, and its place among that session's jobs.
    std::vector<size_t> owner, place, counts(engines.size(), 0);
    for (size_t e = 0; e < engines.size(); ++e) {
        sessions.push_back(engines[e]->start(work));
        std::string why;
        for (const engine_job& job : sessions.back()->jobs(why)) {
            jobs.push_back(job);
            owner.push_back(e);
            place.push_back(counts[e]++);
        }
    }
    // Every engine's jobs in one list, the longest first.
    std::vector<size_t> order(jobs.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return jobs[a].expected > jobs[b].expected; });
    std::vector<engine_job> sorted;
    std::vector<size_t> sorted_owner, sorted_place;
    // One index stands for the same job in all three lists, so they are reordered together. If
    // engine 0 has jobs expected to take 5 and 20 and engine 1 has one of 10, the sorted order is
    // 20, 10, 5, with owner 0, 1, 0 and place 1, 0, 0.
    for (const size_t i : order) {
        sorted.push_back(jobs[i]);
        sorted_owner.push_back(owner[i]);
        sorted_place.push_back(place[i]);
    }
    jobs = std::move(sorted);
    owner = std::move(sorted_owner);
    place = std::move(sorted_place);
    const follow_ups then = [&](size_t index, const test_run& run) {
        const size_t e = owner[index];
        const std::vector<engine_job> more = sessions[e]->then(place[index], run);
        // owner and place grow in the order the new jobs are returned, so run_jobs must append
        // them to jobs in that same order, or runs would reach the wrong session.
        for (size_t i = 0; i < more.size(); ++i) {
            owner.push_back(e);
            place.push_back(counts[e]++);
        }
        return more;
    };
    const std::vector<test_run> runs =
        run_jobs(jobs, work.setup.jobs, engines[0]->teller, engines[0]->jobs_word, work.store, work.run_missing, then);
    // An optional hook, called once, after run_jobs has returned and before the first session
    // judges.
    if (work.before_judging)
        work.before_judging();
    for (size_t e = 0; e < engines.size(); ++e) {
        // counts includes the follow-up jobs, and place undoes the sort, so a session gets its
        // jobs back in the order it gave them.
        std::vector<engine_job> own(counts[e]);
        std::vector<test_run> own_runs(counts[e]);
        for (size_t i = 0; i < jobs.size(); ++i)
            if (owner[i] == e) {
                own[place[i]] = jobs[i];
                own_runs[place[i]] = runs[i];
            }
        sessions[e]->judge(own, own_runs);
    }
}

void run_phase(const std::string& phase, std::vector<generator_report>& generators, const std::string& samplestream,
               const engine_run& run, const engine_list& engines)
{
    engine_list in_phase;
    for (const engine* each : engines)
        if (each->phase == phase)
            in_phase.push_back(each);
    const report_streams streams = streams_to_test(generators, samplestream);
    engine_work work;
    work.setup = run.setup;
    work.sources = streams.sources;
    for (const stream_use& use : streams.uses) {
        generator_report& generator = generators[use.generator];
        stream_outcome& outcome = use.full_form ? generator.streams.full : generator.streams.sample;
        const stream_source& source = streams.sources[use.source];
        outcome.word_bits = engine_word_bits({source.row, source.full_form, "", source.word_bits});
        work.places.push_back({use.source, &outcome, &generator, use.full_form, use.same_as});
    }
    work.store = run.store;
    work.run_missing = run.run_missing;
    work.still_to_run = run.still_to_run;
    work.before_judging = run.before_judging;
    work.measured = kept_durations(run.store.directory);
    // insert leaves a key that is already there alone, so a kept duration wins over one from
    // run.earlier.
    work.measured.insert(run.earlier.begin(), run.earlier.end());
    // A user's stream has a single use, in the sample form, so no place would ever fill its full
    // form.
    for (generator_report& generator : generators)
        if (generator.row == nullptr)
            for (const engine* each : in_phase)
                engine_named(generator.streams.full, each->name).problem = "a stream of bytes has no other form";
    run_sessions(in_phase, work);
    // Tested once whatever the engines: the copy shows the first's runs.
    for (const stream_place& copy : work.places)
        if (copy.same_as) {
            const stream_source& source = work.sources[copy.source];
            copy.outcome->same_as = std::string(source.row->name) + (source.full_form ? ", full" : ", sample");
        }
}

void engines_planned(std::vector<generator_report>& generators, const engine_setup& setup, const std::string& problem,
                     const engine_list& engines)
{
    for (generator_report& generator : generators)
        for (stream_outcome* stream : {&generator.streams.sample, &generator.streams.full})
            for (const engine* each : engines)
                if (each->planned(setup))
                    engine_named(*stream, each->name).problem = problem;
}

std::vector<engine_job> engine_jobs(const std::vector<stream_source>& sources, const engine_setup& setup,
                                    std::string& why, const engine_list& engines)
{
    engine_work work;
    work.setup = setup;
    work.sources = sources;
    std::vector<engine_job> jobs;
    for (const engine* each : engines) {
        std::string none;
        // The session is a temporary that ends with this statement; own keeps the jobs beyond it.
        const std::vector<engine_job> own = each->start(work)->jobs(none);
        // One engine that gives a reason drops the jobs gathered from the others too, so the
        // caller gets the list of all engines or none.
        if (!none.empty()) {
            why = none;
            return {};
        }
        jobs.insert(jobs.end(), own.begin(), own.end());
    }
    longest_first(jobs);
    return jobs;
}
