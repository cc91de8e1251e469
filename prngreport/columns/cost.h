#pragma once
// The cost column: cycles per call by cyclebench's own procedure, over
// several epochs, with how far the epochs spread.
#include <string>
#include <vector>

#include "prngreport/model/report.h"

constexpr unsigned default_epochs = 7;

// A row is unstable when its epochs spread by more than this share of their
// median.
constexpr double unstable_spread = 0.10;

// "the epochs spread by more than 10 % of the median": what an unstable row
// is, as every output says it.
std::string unstable_rule();

// Fills median, min, max and unstable from the epochs' figures.
void summarise(cost_figures& figures);

// Times every generator's row once per epoch, all rows in turn in each epoch, in
// a child pinned to one processor, so that this process's generators stay
// as they were loaded; fills each generator's cost.
void measure_costs(std::vector<generator_report>& generators, unsigned epochs);
