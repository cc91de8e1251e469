#pragma once
// The report's model: everything a report shows, column by column, for the
// generators it covers. The columns fill their part of each generator's
// record; the table, report.json and the page only print it.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "generators/generator_table.h"
#include "stream_tests/verdict_rule.h"

// Which of dieharder's tests the battery runs: none, a brief set of quick
// ones, or every test it does not mark "Do Not Use", each at dieharder's own
// fixed number of p-value samples.
enum class battery_choice { none, brief, full };

// "none", "brief", "full", as --battery takes them.
const char* battery_choice_name(battery_choice choice);

// The report's verdict on a test result or a stream, by its own rule (see
// judge_results): PASSED, SUSPECT (re-tested on a later part of the stream),
// FAILED; for a stream also not run (no tool, no battery, or planned for a
// scheduler), error (a child died, a result could not be had) or incomplete
// (collected from a plan before all its results were there).
enum class verdict { not_run, error, incomplete, passed, suspect, failed };

// "not run", "ERROR", "PARTIAL" (a stream whose tests have not all given
// their results yet: its problem says how many have), "PASSED", "SUSPECT",
// "FAILED".
const char* verdict_name(verdict judged);

// dieharder's own assessment of a result, at its per-test threshold; shown
// beside the report's verdict, never in its place.
enum class assessment { passed, weak, failed };

// "PASSED", "WEAK", "FAILED", as dieharder prints them.
const char* assessment_name(assessment said);

// dieharder's word read back; nothing for another word.
std::optional<assessment> assessment_named(std::string_view word);

// The cost column: cycles per call over several epochs, with how far the
// epochs spread.
struct cost_figures {
    bool measured = false;
    std::string problem;           // why not measured
    std::vector<int64_t> figures;  // one per epoch, in epoch order
    double median = 0;
    int64_t min = 0, max = 0;
    bool unstable = false;  // max - min is past unstable_spread of the median
};

// How far a count of white pixels lies from what a uniform generator
// leaves: its expectation, standard deviation and z.
struct white_count {
    uint64_t white = 0;
    double expected = 0;
    double deviation = 0;
    double z = 0;
    // Its verdict within its stream's family of results (streamtest's,
    // which the report's own statistics join): not run until judged there.
    verdict judged = verdict::not_run;
};

// A |z| past this is flagged while the count is not judged within a family:
// a uniform generator shows one in some 16,000 pictures.
constexpr double white_z_flag = 4;

// Flagged as its verdict counts it: SUSPECT or FAILED once judged, |z| past
// white_z_flag until then.
bool white_count_flagged(const white_count& count);

// A judged statistic of the report's own (ent's χ² or serial correlation)
// that its verdict counts against the stream: SUSPECT or FAILED.
bool statistic_flagged(verdict judged);

// The picture column: the viewer's area once it has filled, and the white
// count of a larger, sparser area that shows what the picture cannot.
struct picture_figures {
    bool made = false;
    std::string problem;  // why not, for a row that has a picture
    double white = 0;     // fraction of the pixels left white
    white_count count;    // of the picture's pixels
    white_count large;    // of the large area
    uint64_t digest = 0;  // pixel_digest
    std::vector<uint8_t> png;
    std::vector<uint8_t> spectrum_png;  // the large area's spectrum
    // Not made because a file is shorter than the picture needs: `problem`
    // says so, and it is no failure of the report.
    bool too_short = false;
};

// ent's figures over the bytes of the sample file.
struct ent_figures {
    enum { not_run, failed, ran } state = not_run;  // not_run: ent is missing, or the reason given
    std::string problem;                            // "ent failed: ..."; "" when ran, or not run with no reason
    double entropy = 0;                             // bits per byte
    double chi_square = 0;                          // over 256 byte values
    double chi_square_p = 0;                        // with 255 degrees of freedom: the upper tail
    double chi_square_q = 0;                        // two-sided: a fit too good is as suspect as one too bad
    double mean = 0;
    double monte_carlo_pi = 0;
    double pi_error = 0;            // percent of pi, as ent states it
    double serial_correlation = 0;  // NaN where undefined: every byte the same
    double serial_error = 0;        // its standard error for independent bytes, 1 / sqrt(bytes)
    // The χ² (by chi_square_q) and the serial correlation (by its z) judged
    // within the sample stream's family, as a white count is.
    verdict chi_square_judged = verdict::not_run;
    verdict serial_judged = verdict::not_run;
};

// A suspect result tested again on a later, separate part of its stream,
// with more samples.
struct retest {
    uint64_t skip = 0;  // bytes of the stream left out before it
    int psamples = 0;
    double p = 0;
    assessment said = assessment::passed;
    double q = 0;         // two-sided
    double adjusted = 0;  // Holm's, over the re-run's results
    uint64_t bytes_drawn = 0;
    std::string problem;  // "" when it ran; why not otherwise
    std::string command;  // the pipeline that repeats it by hand
};

// One result line of a test: most tests give one, some several (diehard_runs
// two, sts_serial one per ntuple).
struct test_outcome {
    int number = -1;   // dieharder's test number (-d)
    std::string test;  // as dieharder names it, e.g. "diehard_birthdays"
    int ntuple = 0;
    int line = 0;  // which of the test's lines, from 0
    int psamples = 0;
    double p = 0;
    assessment said = assessment::passed;
    double q = 0;                      // two-sided: 2 min(p, 1 - p)
    double adjusted = 0;               // Holm's step-down over the stream's results
    verdict judged = verdict::passed;  // passed, suspect or failed
    uint64_t bytes_drawn = 0;          // by the test's run, to within what a pipe holds
    // How many of the generator's periods that was, past the calls before
    // its cycle; 0 where the period is not known.
    double periods_drawn = 0;
    std::optional<retest> rerun;
    std::string command;  // the pipeline that repeats it by hand; "" where none is known
};

// What an engine (streamtest, dieharder, PractRand's RNG_test) found on a
// stream.
struct engine_result {
    std::string engine;  // its name, as the outputs show it: "streamtest"
    verdict judged = verdict::not_run;
    std::string problem;  // why not judged; "" once judged, or not run with no reason given
    // The first length, in bytes, at which the engine's rule fails the
    // stream; nothing when it does not fail within what it tested.
    std::optional<uint64_t> fails_at;
    uint64_t bytes_tested = 0;  // the last length it reached
    // What failed at fails_at (or, for a SUSPECT stream, what is suspect),
    // the most extreme first: "[Low1/8] matrix rank 64x64, p = 3e-12".
    std::vector<std::string> findings;
    // An engine judged by the result lines of its tests (dieharder) keeps
    // them, in test order (for an error, those of the tests that did end,
    // which say nothing of the stream as a whole); its findings are the
    // names of the tests so judged, every one, and its lengths follow from
    // the bytes they drew (by_test_summary).
    bool by_test = false;
    std::vector<test_outcome> tests;
    // Collected from a plan: what a PARTIAL result lacks ("312 of 316 tests
    // missing"), and whether its problem is a kept result that could not
    // be taken.
    std::string missing;
    bool bad_result = false;
    // What of it a file is too short for: "needs 1048576 bytes, the file
    // has 1000000" (the whole engine, not run), or its tests that met the
    // file's end; "" for none.
    std::string too_short;
    // The command that repeats the engine's run on the stream by hand, from
    // the project's root, for an engine that tests a stream in one run;
    // dieharder's are its tests'.
    std::string command;
};

// Every engine's judgement of one stream of a generator.
struct stream_outcome {
    // In the order they are shown: the engines' table's.
    std::vector<engine_result> engines;
    std::string same_as;  // "tesk_nrandom, full": the same bytes, tested once there
    int word_bits = 0;    // the width of the words its engines read; 0 until they are given it

    // The stream's verdict: FAILED where any engine's is, and the shortest
    // length at which one fails.
    verdict overall = verdict::not_run;
    std::optional<uint64_t> fails_at;
    // How far a PASSED or SUSPECT verdict holds: the longest length an
    // engine that judged the stream tested it to.
    std::optional<uint64_t> tested_to;
};

// The result PARTIAL, collected before it was all there: `missing` says
// what it lacks, as its problem does ("incomplete: 312 of 316 tests
// missing").
void mark_incomplete(engine_result& result, const std::string& missing);

// Why a column or a result has no verdict, as the outputs say it: the
// reason given, or "not run" where there is none.
std::string reason_or_not_run(const std::string& problem);

// The stream's result of the engine named; one not run, put last, where it
// has none yet.
engine_result& engine_named(stream_outcome& stream, std::string_view engine);
// nullptr where it has none.
const engine_result* find_engine(const stream_outcome& stream, std::string_view engine);
// The engine's result given, under its name, in the place of any it had.
engine_result& put_engine(stream_outcome& stream, std::string_view engine, engine_result result);

// A generator's two streams, each judged by every engine: the sample form
// and the full form.
struct generator_streams {
    stream_outcome sample, full;
};

// A stream's throughput into a pipe, in MB/s (10^6 bytes a second), over
// several epochs.
struct rate_figures {
    bool measured = false;
    std::string problem;          // why not measured
    std::vector<double> figures;  // one per epoch, in epoch order
    double median = 0, min = 0, max = 0;
};

// A generator given as the command that writes its bytes: --stream
// NAME[:W]=COMMAND; or as a file of them, --file NAME[:W]=PATH.
struct user_stream {
    std::string name;
    std::string command;  // run by /bin/sh -c as the user wrote it; a file's, its path quoted for cat
    int word_bits = 8;    // the width of its words, least significant byte first: 8, 16, 32 or 64
    std::string file{};   // a file's absolute path; "" for a command
    uint64_t file_bytes = 0;
    // The stream of a seeded command's neighbouring seeds interleaved:
    // the name of the seed's own stream ("mine" for "mine.seeds") and what
    // it holds ("mine's seeds 1 to 8 and ..."); "" for any other stream.
    std::string seeds_of{};
    std::string seeds{};
};

// "needs 1048576 bytes, the file has 1000000": what a file too short for a
// column or an engine says in its place.
std::string too_short_text(uint64_t needed, uint64_t file_bytes);

struct generator_report {
    const generator_row* row = nullptr;  // a generator of the suite; nullptr for a user's stream
    std::string name;                    // the row's name, or the stream's
    std::string command;                 // the stream's command; "" for a row of the suite
    int word_bits = 8;                   // the stream's word width, for a user's stream
    std::string file;                    // a file's absolute path (--file); "" otherwise
    uint64_t file_bytes = 0;             // its length
    std::string seeds_of;                // the seeded stream whose neighbouring seeds it interleaves; ""
    std::string seeds;                   // which seeds, in words of what width
    cost_figures cost;
    rate_figures rate;
    picture_figures picture;
    ent_figures ent;
    generator_streams streams;
    // The worst of its streams' verdicts, with the shortest length at which
    // one fails; for one PASSED or SUSPECT, the shortest its streams were
    // tested to.
    verdict judged = verdict::not_run;
    std::optional<uint64_t> fails_at;
    std::optional<uint64_t> tested_to;
};

// The wall time of one phase of building the report.
struct phase_time {
    std::string phase;  // "cost", "pictures", "rates", "batteries", "engines", ...
    double seconds = 0;
};

// A result that an earlier run kept in the output folder, taken again by
// this one: its job's key, when it was kept, and whether its stream was
// read again and found to give the bytes it was made of (a user's
// command's; a built-in's bytes are the plan's build's).
struct reused_result {
    std::string key;
    std::string kept_at;  // ISO 8601, UTC
    bool bytes_checked = false;
};

struct report {
    std::vector<std::string> command_line;  // the arguments after the program's name
    battery_choice battery = battery_choice::brief;
    unsigned epochs = 0;
    unsigned jobs = 0;
    double seconds = 0;
    double cost_seconds = 0;
    // Each phase that ran, in the order it ran, timed where it runs; the
    // whole report's time is `seconds`.
    std::vector<phase_time> timings;
    // Where the columns other than the batteries' came from: "" when
    // measured by this run, else the file of the plan they were read from.
    std::string columns_from;
    std::string ent_version;        // "" when ent is missing
    std::string dieharder_version;  // "" when dieharder is missing
    std::string practrand_version;  // RNG_test's; "" when it is missing or left out
    uint64_t to = 0;                // the length streamtest and RNG_test test each stream to
    unsigned timeout = 0;           // --timeout S; 0 when not given
    std::string processor;
    std::string date;  // ISO 8601, local time with its offset
    // The project's docs/ as a URL ending in '/', that the page's words on
    // each finding link to; "" where the docs are not known here.
    std::string docs;
    // What failed outside every row: a version query that timed out.
    std::vector<std::string> problems;
    // The engines' results kept by earlier runs and taken again, in the
    // order of their jobs; none in a collect, which takes every result so.
    std::vector<reused_result> reused;
    // A collect's: the --streams whose columns are still a job to run,
    // their plan's columns.json missing and their own job's file too.
    std::vector<std::string> columns_to_run;
    std::vector<generator_report> generators;
};

// A record per row and then per stream, in the order given, each column not
// yet filled.
std::vector<generator_report> records_of(const std::vector<const generator_row*>& rows,
                                         const std::vector<user_stream>& streams = {});

// Whether the generator's command is words quoted for the shell by the report
// itself (a file's, a seeded command's seeds'), not the user's own line.
bool quoted_words(const generator_report& generator);

// Whether the generator has a picture: every stream has, and the rows that the
// viewer offers.
bool has_picture(const generator_report& generator);

// The verdict of an adjusted q-value, by the report's rule (two_sided,
// holm_adjusted, failed_below and suspect_below are the rule's): a suspect
// result is re-tested on a later part of the stream.
verdict judged_by(double adjusted);

// Fills q, adjusted and judged of every result of one stream.
void judge_results(std::vector<test_outcome>& tests);

// A suspect result settled by its re-run: the re-run's verdict (PASSED or
// FAILED), or SUSPECT when the re-run is suspect too or did not run.
verdict settled(const test_outcome& test);

// The verdict of a stream whose tests all ran: FAILED if a result failed,
// else SUSPECT if one is suspect, else PASSED.
verdict worst_of(const std::vector<test_outcome>& tests);

// The names of the engine's tests judged so, each once, in test order.
std::vector<std::string> tests_judged(const engine_result& result, verdict judged);

// Something failed rather than being left out for want of a tool.
bool has_failure(const generator_report& generator);
