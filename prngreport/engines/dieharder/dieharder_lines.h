#pragma once
// What dieharder prints, read back. Every other line (its banner, its
// complaints) is left for the caller to show or drop.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "prngreport/model/report.h"

// A result line as `-D test_name -D ntuple -D psamples -D pvalues
// -D assessment -c ,` prints it, fields padded with blanks:
// "   diehard_birthdays,   0,     100,0.51063269,  PASSED  ": its name,
// ntuple, psamples, p and dieharder's assessment.
std::optional<test_outcome> parse_dieharder_result(std::string_view line);

// The results of one run of one test, in order, each with its line number
// in the run. A run that resolves WEAK results (-Y 1) prints every pass,
// each with more p-value samples than the last; only its last pass counts.
std::vector<test_outcome> parse_dieharder_results(std::string_view output);

// The result lines of the run's last pass, as printed, each ended by '\n':
// what parse_dieharder_results reads back as the run's results.
std::string dieharder_result_text(std::string_view output);

// "3.31.1" from the banner "#   dieharder version 3.31.1 Copyright ...";
// "" if there is none.
std::string parse_dieharder_version(std::string_view output);

// The test numbers of `dieharder -l` ("  -d 14  \t  Diehard Sums Test\tDo Not Use"),
// less those marked "Do Not Use", in the listed order.
std::vector<int> parse_dieharder_usable_tests(std::string_view listing);
