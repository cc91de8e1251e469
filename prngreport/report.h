#pragma once
// Everything a report shows, column by column, for the generators it covers.
#include <cstdint>
#include <string>
#include <vector>

#include "generators/generator_table.h"
#include "prngreport/battery.h"
#include "prngreport/cost.h"
#include "prngreport/ent.h"

struct picture_column {
    bool made = false;
    std::string problem;        // why not, for a row that has a picture
    double white = 0;           // fraction of the pixels left white
    uint64_t digest = 0;        // pixel_digest
    std::vector<uint8_t> png;
};

struct generator_report {
    const generator_row* row = nullptr;
    cost_figures cost;
    picture_column picture;
    ent_figures sample;
    bool battery_run = false;  // false for --battery none
    generator_battery battery;
};

struct report {
    std::string battery;  // "brief", "full" or "none"
    unsigned epochs = 0;
    unsigned jobs = 0;
    double seconds = 0;
    double cost_seconds = 0;
    std::string ent_version;        // "" when ent is missing
    std::string dieharder_version;  // "" when dieharder is missing
    std::string processor;
    std::string date;
    std::vector<generator_report> generators;
};

// A stream's verdict: FAILED if a test failed, else WEAK if one was weak,
// else PASSED; "not run" or "ERROR" when it did not run.
std::string stream_verdict(const stream_outcome& stream);

// The names of the failed tests of both streams, each once, in order.
std::vector<std::string> failed_tests(const generator_battery& battery);

// The text table for standard output, a line per generator.
std::string format_table(const report& whole);

// report.json.
std::string format_json(const report& whole);

// index.html, one page that needs nothing beside it.
std::string format_html(const report& whole);
