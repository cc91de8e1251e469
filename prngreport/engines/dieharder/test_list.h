#pragma once
// Which of dieharder's tests a battery runs, and how each is asked for.
#include <string>
#include <vector>

#include "prngreport/jobs/job.h"
#include "prngreport/model/report.h"

// A test's number (-d) and its ntuple (-n; -1: none given, dieharder's own).
using dieharder_test = listed_test;

// The brief battery's tests.
std::vector<dieharder_test> brief_tests();

// The full battery's tests: every usable test (as `dieharder -l` lists
// them), the ones that take their ntuple from -n once for each ntuple.
std::vector<dieharder_test> full_tests(const std::vector<int>& usable);

// Roughly the seconds the test takes on one stream while a whole battery
// runs, as measured on this project's 15-processor Xeon build machine.
double expected_seconds(const dieharder_test& test);

// dieharder's command line for the test on a stream from standard input.
std::vector<std::string> dieharder_arguments(const dieharder_test& test, battery_choice choice);

// The name dieharder gives the test's results ("diehard_birthdays"); ""
// for a number it did not have when this list was made.
std::string dieharder_test_name(int number);

// "test 10", "test 201 -n 3".
std::string describe_test(const dieharder_test& test);
