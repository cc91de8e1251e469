#pragma once
// The report a command line asks for, from its options to what main prints
// and writes, each mode's course taken at one switch: a run measures the
// columns and runs every phase of the engines; a plan measures the columns,
// keeps them and leaves the engines to its jobs; a collect reads the plan's
// columns and results back; a plan's job runs alone.
#include <optional>
#include <string>

#include "prngreport/model/report.h"
#include "prngreport/options.h"

struct report_flow {
    // Where the flow ends with no report to print: its exit status, and what
    // it says on standard error ("" for nothing), with the usage lines for a
    // mistake of the command line.
    std::optional<int> ended;
    std::string message;
    bool usage_error = false;
    report whole;
    // Said after the table: a plan's jobs and how to run them, what a collect
    // leaves to run.
    std::string said;
    // Why the plan or its job list could not be written, said after the
    // table: exit status 1.
    std::string unwritten;
    // Whether --strict asks of this report: a plan's streams are judged
    // when it is collected.
    bool strict = false;
};

// Progress and problems go to standard error as it goes.
report_flow report_of(options chosen);
