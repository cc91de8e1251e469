// This process never draws from a generator. The cost is timed in one child
// and each picture and each sample in another, every child forked from this
// untouched process (or from the child that measures the pictures and rates
// beside the engines, itself forked so), so each starts from the state at
// load (crt_rand's, which lives in the C runtime, and csp_rand's empty pool
// included) and no state has to be saved or restored. The engines' children
// are programs of their own, which start from the state at load anyway.
#include "prngreport/build_report.h"

#include <chrono>
#include <ctime>
#include <fstream>

#include "prngreport/columns/cost.h"
#include "prngreport/columns/ent.h"
#include "prngreport/columns_beside.h"
#include "prngreport/engines/dieharder/dieharder.h"
#include "prngreport/engines/practrand_engine.h"
#include "prngreport/engines/run_engines.h"
#include "prngreport/messages/say.h"
#include "prngreport/model/verdicts.h"
#include "prngreport/plan.h"
#include "prngreport/process/find_program.h"
#include "prngreport/stored_columns.h"

namespace {

std::string processor_name()
{
    std::ifstream cpuinfo("/proc/cpuinfo");
    std::string line;
    while (std::getline(cpuinfo, line))
        if (line.rfind("model name", 0) == 0) {
            const size_t colon = line.find(':');
            if (colon != std::string::npos && colon + 2 <= line.size())
                return line.substr(colon + 2);
        }
    return "unknown";
}

std::string local_date()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[64];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S%z", &local);
    // ISO 8601's extended form has a colon in the offset: +01:00.
    std::string date = text;
    if (date.size() >= 5)
        date.insert(date.size() - 2, ":");
    return date;
}

double seconds_since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Runs one phase of the report and records its wall time.
template <typename Work> void timed(report& whole, const char* phase, Work work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    whole.timings.push_back({phase, seconds_since(start)});
}

// The report before its columns: the tools found and their versions, a
// record for each row, with every engine's result not run.
report begun_report(const options& chosen, const dieharder_listing& listing, const std::string& ent,
                    const std::string& practrand)
{
    report whole;
    whole.command_line = chosen.command_line;
    whole.battery = chosen.battery;
    whole.timeout = chosen.limits.timeout;
    whole.epochs = chosen.epochs;
    whole.jobs = chosen.jobs;
    whole.processor = processor_name();
    whole.date = local_date();
    whole.docs = project_docs_url();
    std::string why;
    whole.ent_version = ent.empty() ? "" : ent_version(ent, chosen.limits.query(), why);
    if (!why.empty())
        whole.problems.push_back("ent -u: " + why);
    if (dieharder_available()) {
        whole.dieharder_version = listing.version;
        if (!listing.stopped.empty())
            whole.problems.push_back("dieharder -l: " + listing.stopped);
        if (whole.dieharder_version.empty())
            whole.dieharder_version = "found, version unknown";
    }
    whole.to = chosen.to;
    // A collect runs no program its plan names: RNG_test's version is the
    // one the plan kept with its columns.
    if (chosen.mode != report_mode::collect)
        whole.practrand_version = practrand_version_of(practrand, chosen.limits.query());
    for (const std::string& problem : whole.problems)
        say(problem);
    whole.generators = records_of(chosen.rows, chosen.streams);
    engines_listed(whole.generators);
    return whole;
}

// The cost, first and alone: nothing else of the report runs beside it.
void measure_cost(report& whole, const options& chosen)
{
    timed(whole, "cost", [&] { measure_costs(whole.generators, chosen.epochs); });
    whole.cost_seconds = whole.timings.back().seconds;
}

// The columns this process measures, one after another: the cost, then the
// pictures and samples, then the rates.
void measure_columns(report& whole, const options& chosen, const std::string& ent)
{
    measure_cost(whole, chosen);
    measure_pictures_and_rates(whole, chosen, ent);
}

// The columns a collect measures again: the suite's own generators'. A
// collect runs no command its plan names: a user's stream's columns are
// those its plan's job kept, or else that job is still to run (a line the
// collect adds to the plan's list), and said.
void measure_own_columns(report& whole, const options& chosen, const std::string& ent, const std::string& plan)
{
    std::vector<std::pair<size_t, generator_report>> given;
    for (size_t i = whole.generators.size(); i-- > 0;)
        if (whole.generators[i].row == nullptr) {
            given.push_back({i, std::move(whole.generators[i])});
            whole.generators.erase(whole.generators.begin() + static_cast<std::ptrdiff_t>(i));
        }
    measure_columns(whole, chosen, ent);
    for (auto each = given.rbegin(); each != given.rend(); ++each) {
        generator_report& generator = each->second;
        report alone;
        alone.epochs = whole.epochs;
        alone.generators = {generator};
        const std::string path = stream_columns_path(chosen.out, generator.name);
        std::string not_read;
        if (load_columns_file(path, plan, alone, not_read)) {
            generator = std::move(alone.generators.front());
        } else {
            if (not_read != path + ": not there")
                say(not_read);
            const std::string why = "not measured yet: --collect runs no command of its plan's; a job of " +
                                    chosen.out + "/jobs.txt measures them";
            generator.rate.problem = generator.picture.problem = generator.ent.problem = why;
            say(generator.name + ": its columns are " + why);
            whole.columns_to_run.push_back(generator.name);
        }
        whole.generators.insert(whole.generators.begin() + static_cast<std::ptrdiff_t>(each->first),
                                std::move(generator));
    }
}

// Every engine's phase on the streams, the results kept in the store (or,
// without `run_missing`, only read from it). Columns measured `beside` the
// engines are in before any stream is judged, and the engines' phase
// leaves out the time it waited for them.
void judge_streams(report& whole, engine_run run, columns_beside* beside = nullptr)
{
    double waited = 0;
    if (beside != nullptr)
        run.before_judging = [&] { waited += beside->finish(); };
    for (const std::string& phase : engine_phases()) {
        timed(whole, phase.c_str(), [&] {
            if (phase == "engines")
                say("streamtest" + std::string(run.setup.practrand.empty() ? "" : " and RNG_test") +
                    " on every stream");
            run_phase(phase, whole.generators, suite_program("samplestream"), run);
        });
        whole.timings.back().seconds -= waited;
        waited = 0;
    }
}

// The report on the rows chosen, every column from the generators' state at
// load, each mode's course taken at one switch. Progress and problems go to
// standard error as it goes. `listing` is dieharder's own (empty without
// dieharder). A collect tells `still_to_run` the jobs its kept results call
// for beyond the plan's first ones (a suspect result's re-test): it runs
// none itself.
report build_report(const options& chosen, const dieharder_listing& listing, std::vector<engine_job>* still_to_run)
{
    const auto start = std::chrono::steady_clock::now();
    const std::string ent = find_program("ent");
    if (ent.empty())
        say("ent not found on PATH, its columns are not run; scripts/install-packages installs it "
            "(Debian package ent)");
    if (chosen.battery != battery_choice::none && !dieharder_available())
        say("dieharder not found on PATH, the battery is not run; scripts/install-packages installs it "
            "(Debian package dieharder)");
    std::string practrand_missing;
    practrand_program(chosen.practrand, practrand_missing);
    if (!practrand_missing.empty())
        say(practrand_missing);
    // Results and columns are kept under the plan's digest, so that those of
    // another plan are never taken. A collect reads what the plan's jobs
    // left; a run with an output folder keeps its results there.
    const std::string plan = chosen.out.empty() ? "" : plan_digest(plan_identity(chosen));
    engine_run engines;
    engines.setup = engine_setup_of(chosen, &listing);
    std::vector<std::string> lost;
    std::vector<reused_result> reused;
    engines.run_missing = chosen.mode != report_mode::collect;
    // A collect takes every result from the plan's jobs: none is reused.
    engines.store = {chosen.out, plan, &lost, engines.run_missing ? &reused : nullptr};
    engines.still_to_run = still_to_run;

    report whole = begun_report(chosen, listing, ent, engines.setup.practrand);
    switch (chosen.mode) {
    case report_mode::run:
    case report_mode::run_job: {
        measure_cost(whole, chosen);
        columns_beside beside(whole, chosen, ent);
        judge_streams(whole, engines, &beside);
        beside.finish();
        break;
    }
    case report_mode::plan: {
        // The engines run elsewhere; the columns are kept for the collect.
        measure_columns(whole, chosen, ent);
        std::string not_kept;
        if (!store_columns(chosen.out, plan, whole, not_kept))
            say("the columns not kept for --collect, which measures them again: " + not_kept);
        engines_planned(whole.generators, engines.setup, "planned: its jobs are in " + chosen.out + "/jobs.txt");
        break;
    }
    case report_mode::collect: {
        // The plan's columns printed again rather than figures of another
        // moment, and its results read back.
        std::string not_read;
        bool read = false;
        timed(whole, "columns_read", [&] { read = load_columns(chosen.out, plan, whole, not_read); });
        if (read) {
            whole.columns_from = columns_path(chosen.out);
        } else {
            say(not_read + "; the columns are measured again");
            measure_own_columns(whole, chosen, ent, plan);
        }
        judge_streams(whole, engines);
        break;
    }
    }
    if (!engines.setup.practrand.empty() && whole.practrand_version.empty())
        whole.practrand_version = "found, version unknown";
    // A result that could not be kept is a fault of the run, though the
    // report is whole: a resume or a collect would not find it.
    whole.problems.insert(whole.problems.end(), lost.begin(), lost.end());
    whole.reused = reused;
    // Every engine's results are in: each stream's verdict and each
    // generator's from them.
    settle_verdicts(whole.generators);
    whole.seconds = seconds_since(start);
    return whole;
}

// A flow that ends before any report: with its exit status and what it says.
report_flow ended(int status, const std::string& message)
{
    report_flow flow;
    flow.ended = status;
    flow.message = message;
    return flow;
}

}  // namespace

report_flow report_of(options chosen)
{
    std::string why;
    switch (chosen.mode) {
    case report_mode::run_job: return ended(run_planned_job(chosen.out, chosen.job), "");
    case report_mode::collect:
        // The plan says what it reports on.
        if (!collected_options(chosen, why))
            return ended(1, why);
        break;
    case report_mode::plan:
    case report_mode::run: {
        // RNG_test asked for by name and not there is a mistake of the
        // command line, found before any work; one merely not on PATH is
        // only said.
        std::string missing;
        if (!chosen.practrand.empty() && chosen.practrand != "none" &&
            practrand_program(chosen.practrand, missing).empty()) {
            report_flow flow =
                ended(2, "--practrand " + chosen.practrand + ": no such program; give the path of RNG_test, or none");
            flow.usage_error = true;
            return flow;
        }
        break;
    }
    }
    if (!chosen.out.empty() && !prepare_output(chosen, why))
        return ended(1, why);
    if (chosen.mode == report_mode::plan && chosen.battery != battery_choice::none && !dieharder_available())
        return ended(1, "dieharder not found on PATH: a plan runs it by its path here; scripts/install-packages "
                        "installs it");

    const dieharder_listing listing =
        dieharder_available() ? list_dieharder(chosen.limits.query()) : dieharder_listing{};
    std::vector<engine_job> still_to_run;
    report_flow flow;
    flow.whole = build_report(chosen, listing, &still_to_run);
    // What a plan says once its columns are in (its jobs and how to run
    // them), and a collect of a plan not done.
    if (!after_report(chosen, listing, flow.whole, still_to_run, flow.said, why))
        flow.unwritten = why;
    // A plan's streams are judged when it is collected.
    flow.strict = chosen.strict && chosen.mode != report_mode::plan;
    return flow;
}
