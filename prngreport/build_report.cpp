// This process never draws from a generator. The cost is timed in one child
// and each picture and each sample in another, every child forked from this
// untouched process, so each starts from the state at load (crt_rand's,
// which lives in the C runtime, and csp_rand's empty pool included) and no
// state has to be saved or restored. The battery's children are programs of
// their own, which start from the state at load anyway.
#include "prngreport/build_report.h"

#include <chrono>
#include <ctime>
#include <fstream>

#include "prngreport/engines/dieharder/dieharder.h"
#include "prngreport/columns/cost.h"
#include "prngreport/columns/ent.h"
#include "prngreport/columns/load_state_draws.h"
#include "prngreport/columns/stream_columns.h"
#include "prngreport/model/verdicts.h"
#include "prngreport/engines/practrand_engine.h"
#include "prngreport/engines/run_engines.h"
#include "prngreport/plan.h"
#include "prngreport/process/find_program.h"
#include "prngreport/say.h"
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
template <typename Work>
void timed(report& whole, const char* phase, Work work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    whole.timings.push_back({phase, seconds_since(start)});
}

}  // namespace

report build_report(const options& chosen, const dieharder_listing& listing)
{
    const std::string ent = find_program("ent");
    if (ent.empty())
        say("ent not found on PATH, its columns are not run; scripts/install-packages installs it (Debian package ent)");
    const bool has_dieharder = dieharder_available();
    if (chosen.battery != battery_choice::none && !has_dieharder)
        say("dieharder not found on PATH, the battery is not run; scripts/install-packages installs it "
            "(Debian package dieharder)");

    std::string practrand_missing;
    const std::string practrand = practrand_program(chosen.practrand, practrand_missing);
    if (!practrand_missing.empty())
        say(practrand_missing);

    const auto start = std::chrono::steady_clock::now();
    report whole;
    whole.command_line = chosen.command_line;
    whole.battery = chosen.battery;
    whole.timeout = chosen.limits.timeout;
    whole.epochs = chosen.epochs;
    whole.jobs = chosen.jobs;
    whole.processor = processor_name();
    whole.date = local_date();
    std::string why;
    whole.ent_version = ent.empty() ? "" : ent_version(ent, chosen.limits.query(), why);
    if (!why.empty())
        whole.problems.push_back("ent -u: " + why);
    if (has_dieharder) {
        whole.dieharder_version = listing.version;
        if (!listing.stopped.empty())
            whole.problems.push_back("dieharder -l: " + listing.stopped);
        if (whole.dieharder_version.empty())
            whole.dieharder_version = "found, version unknown";
    }
    whole.to = chosen.to;
    whole.practrand_version = practrand_version_of(practrand, chosen.limits.query());
    if (!practrand.empty() && whole.practrand_version.empty())
        whole.practrand_version = "found, version unknown";
    for (const std::string& problem : whole.problems)
        say(problem);
    whole.generators = records_of(chosen.rows, chosen.streams);
    engines_listed(whole.generators);

    // A plan keeps the columns it measured; collecting it prints them again
    // rather than figures of another moment.
    const std::string plan = chosen.out.empty() ? "" : plan_digest(plan_identity(chosen));
    bool measured = true;
    if (chosen.mode == battery_mode::collect) {
        std::string not_read;
        timed(whole, "columns_read", [&] { measured = !load_columns(chosen.out, plan, whole, not_read); });
        if (measured)
            say(not_read + "; the columns are measured again");
        else
            whole.columns_from = columns_path(chosen.out);
    }
    const std::string samplestream = suite_program("samplestream");
    if (measured) {
        // The cost first and alone: nothing else of the report runs beside it.
        timed(whole, "cost", [&] { measure_costs(whole.generators, chosen.epochs); });
        whole.cost_seconds = whole.timings.back().seconds;
        timed(whole, "pictures", [&] {
            say("pictures and samples");
            draw_pictures_and_samples(whole.generators, chosen.jobs, ent, chosen.limits.ent());
        });
        timed(whole, "rates", [&] {
            say("rates, and the columns of the streams given");
            measure_streams(whole.generators, samplestream, chosen.epochs, ent, chosen.limits,
                            streams_at_once(chosen.jobs));
        });
    }
    // A plan's battery runs elsewhere; a collected one is read from the
    // plan's results; a run with an output folder keeps its results there.
    const engine_setup setup = engine_setup_of(chosen, &listing);
    if (chosen.mode == battery_mode::plan) {
        std::string not_kept;
        if (!store_columns(chosen.out, plan, whole, not_kept))
            say("the columns not kept for --collect, which measures them again: " + not_kept);
        engines_planned(whole.generators, setup, "planned: its jobs are in " + chosen.out + "/jobs.txt");
    } else {
        const result_store store{chosen.out, plan};
        for (const std::string& phase : engine_phases())
            timed(whole, phase.c_str(), [&] {
                if (phase == "engines")
                    say("streamtest" + std::string(practrand.empty() ? "" : " and RNG_test") + " on every stream");
                run_phase(phase, whole.generators, setup, samplestream, store, chosen.mode == battery_mode::run);
            });
    }
    // Every engine's results are in: each stream's verdict and each
    // generator's from them.
    settle_verdicts(whole.generators);
    whole.seconds = seconds_since(start);
    return whole;
}
