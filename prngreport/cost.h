#pragma once
// The cost column: cycles per call by cyclebench's own procedure, over
// several epochs, with how far the epochs spread.
#include <cstdint>
#include <string>
#include <vector>

#include "generators/generator_table.h"

constexpr unsigned default_epochs = 7;

struct cost_figures {
    bool measured = false;
    std::string problem;          // why not measured
    std::vector<int64_t> epochs;  // one figure per epoch, in epoch order
    double median = 0;
    int64_t least = 0, greatest = 0;
    bool unstable = false;        // greatest - least is more than 10 % of the median
};

// Fills median, least, greatest and unstable from the epochs' figures.
void summarise(cost_figures& figures);

// Times every row once per epoch, all rows in turn in each epoch, in a child
// pinned to one processor, so that this process's generators stay as they
// were loaded. One entry per row, in the order given.
std::vector<cost_figures> measure_costs(const std::vector<const generator_row*>& rows, unsigned epochs);
