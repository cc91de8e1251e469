#pragma once
// prngreport's command line.
#include <cstdint>
#include <string>
#include <vector>

#include "generators/generator_table.h"
#include "prngreport/model/deadlines.h"
#include "prngreport/model/report.h"

extern const char* const usage_line;
// What --help prints after the usage line.
std::string help_text();

// What becomes of the battery: run here; handed to a scheduler as a plan
// (--plan DIR); or read back from a plan's results (--collect DIR); or one
// job of a plan run, as a line of its job list does (--run-job DIR KEY).
enum class report_mode { run, plan, collect, run_job };

struct options {
    std::vector<std::string> command_line;  // as given
    report_mode mode = report_mode::run;
    std::string out;                                 // --out DIR; "" writes no files
    std::string job;                                 // --run-job's KEY
    battery_choice battery = battery_choice::brief;  // --battery
    unsigned jobs = 0;                               // --jobs N; by default the processors available
    unsigned epochs = 0;                             // --epochs N; by default default_epochs
    deadlines limits;                                // --timeout S
    std::vector<const generator_row*> rows;          // named, or all in table order when neither rows nor streams are
    std::vector<user_stream> streams;                // --stream NAME=COMMAND, in the order given
    bool strict = false;                             // --strict: exit 3 unless every stream is PASSED
    bool detail = false;                             // --detail: the table says all each engine found
    uint64_t to = uint64_t{1} << 30;                 // --to BYTES: how far streamtest and RNG_test test a stream
    std::string practrand;                           // --practrand PATH|none; "": RNG_test where it is on PATH
};

struct parsed_command_line {
    enum { run, help, version, bad } outcome = run;
    std::string message;  // for bad: what to say before the usage line
    options chosen;
};

// The arguments after the program's name. Names are taken in the order
// given, a name given twice once; none names every row in table order.
parsed_command_line parse_command_line(const std::vector<std::string>& arguments);
