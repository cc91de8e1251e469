#pragma once
// The report's streams judged by every engine of the table: each phase's
// engines side by side on the processors, each job within its deadline,
// their results kept and read back, and each stream's result of every
// engine filled.
#include <cstdint>
#include <string>
#include <vector>

#include "prngreport/engines/engine.h"
#include "prngreport/engines/engine_table.h"
#include "prngreport/model/report.h"

// The streams the engines test for the report's rows, each once: two a row
// of the suite (its sample form and its full form), one a user's stream. A
// stream that is another's bytes by construction is tested as that one,
// and shown as such when that one is in the report.
struct stream_use {
    size_t generator;  // its index among the report's generators
    bool full_form;    // which of its two streams
    size_t source;     // the stream it takes its outcome from
    bool same_as;      // the same bytes as another generator's stream, tested there
};
struct report_streams {
    std::vector<stream_source> sources;
    std::vector<stream_use> uses;  // a user's stream has no full form, and no use for it
};
report_streams streams_to_test(const std::vector<generator_report>& generators, const std::string& samplestream_path);

// Every engine's result on each stream of the generators, not run, in
// the table's order.
void engines_listed(std::vector<generator_report>& generators, const engine_list& engines = engine_table());

// The phases the engines run in, in the order of the table.
std::vector<std::string> engine_phases(const engine_list& engines = engine_table());

// Runs the jobs of the engines of `phase` on the generators' streams (or, as
// `run` asks, only reads what its store holds) and fills every
// stream's result of each of them. The jobs start the longest first by
// the durations of the runs kept in the store, and of `earlier` (another
// folder's), where they have one. Needs the pictures and the ent figures
// filled first (the report's own statistics join streamtest's family).
void run_phase(const std::string& phase, std::vector<generator_report>& generators, const std::string& samplestream,
               const engine_run& run, const engine_list& engines = engine_table());

// The engines' sessions on the work, their jobs in one run with the
// progress of the first's teller, each one's runs then judged by it.
void run_sessions(const engine_list& engines, const engine_work& work);

// Each stream's result of every engine that a plan of these options leaves
// to its jobs: `problem` ("planned: ...").
void engines_planned(std::vector<generator_report>& generators, const engine_setup& setup, const std::string& problem,
                     const engine_list& engines = engine_table());

// Every engine's first jobs on the streams, for a plan: none where an
// engine gives the reason it has none (`why`).
std::vector<engine_job> engine_jobs(const std::vector<stream_source>& sources, const engine_setup& setup,
                                    std::string& why, const engine_list& engines = engine_table());
