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

// Which of dieharder's tests the battery runs: none, a brief set of quick
// ones, or every test it does not mark "Do Not Use", with WEAK results
// resolved by more samples.
enum class battery_choice { none, brief, full };

// "none", "brief", "full", as --battery takes them.
const char* battery_choice_name(battery_choice choice);

// A test's verdict, as dieharder gives it (passed, weak, failed), and a
// stream's: its worst test's, or not run (no tool, no battery) or error (a
// child died, a result was missing).
enum class verdict { not_run, error, passed, weak, failed };

// "not run", "ERROR", "PASSED", "WEAK", "FAILED".
const char* verdict_name(verdict judged);

// A test's verdict from dieharder's word for it; nothing for another word.
std::optional<verdict> test_verdict_named(std::string_view word);

// The cost column: cycles per call over several epochs, with how far the
// epochs spread.
struct cost_figures {
    bool measured = false;
    std::string problem;           // why not measured
    std::vector<int64_t> figures;  // one per epoch, in epoch order
    double median = 0;
    int64_t min = 0, max = 0;
    bool unstable = false;         // max - min is past unstable_spread of the median
};

// The picture column: the viewer's area once it has filled.
struct picture_figures {
    bool made = false;
    std::string problem;  // why not, for a row that has a picture
    double white = 0;     // fraction of the pixels left white
    uint64_t digest = 0;  // pixel_digest
    std::vector<uint8_t> png;
};

// ent's figures over the bytes of the sample file.
struct ent_figures {
    enum { not_run, failed, ran } state = not_run;  // not_run: ent is missing
    std::string problem = "not run";  // "" once ran; "ent failed: ..."
    double entropy = 0;             // bits per byte
    double chi_square = 0;          // over 256 byte values
    double chi_square_p = 0;        // with 255 degrees of freedom
    double mean = 0;
    double monte_carlo_pi = 0;
    double pi_error = 0;            // percent of pi, as ent states it
    double serial_correlation = 0;
};

struct test_outcome {
    std::string test;  // as dieharder names it, e.g. "diehard_birthdays"
    int ntuple = 0;
    double p = 0;
    verdict judged = verdict::passed;  // passed, weak or failed
};

// dieharder's tests on one stream of a generator.
struct stream_outcome {
    verdict judged = verdict::not_run;
    std::string problem = "not run";  // "" once judged; "dieharder died: ..."
    // In test order. For an error, the results of the tests that did end,
    // which say nothing of the stream as a whole.
    std::vector<test_outcome> tests;
};

// The battery's two streams: the sample form and the full form.
struct generator_battery {
    stream_outcome sample, full;
};

struct generator_report {
    const generator_row* row = nullptr;
    cost_figures cost;
    picture_figures picture;
    ent_figures ent;
    generator_battery battery;
};

struct report {
    battery_choice battery = battery_choice::brief;
    unsigned epochs = 0;
    unsigned jobs = 0;
    double seconds = 0;
    double cost_seconds = 0;
    std::string ent_version;        // "" when ent is missing
    std::string dieharder_version;  // "" when dieharder is missing
    std::string processor;
    std::string date;
    // What failed outside every row: a version query that timed out.
    std::vector<std::string> problems;
    std::vector<generator_report> generators;
};

// A record per row, in the order given, each column not yet filled.
std::vector<generator_report> records_of(const std::vector<const generator_row*>& rows);

// The verdict of a stream whose tests all ran: FAILED if a test failed,
// else WEAK if one was weak, else PASSED.
verdict worst_of(const std::vector<test_outcome>& tests);

// The names of the stream's tests judged so, each once, in test order.
std::vector<std::string> tests_judged(const stream_outcome& stream, verdict judged);

// Something failed rather than being left out for want of a tool.
bool has_failure(const generator_report& line);
