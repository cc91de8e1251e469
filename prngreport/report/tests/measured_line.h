#pragma once
// A hand-made record of a generator of the suite for the outputs' tests:
// its cost measured over three epochs, the rest for each test to fill.
#include "generators/find_generator.h"
#include "prngreport/columns/cost.h"
#include "prngreport/model/report.h"

inline generator_report measured_line(const char* name)
{
    generator_report line;
    line.row = find_generator(name);
    line.name = name;
    line.cost.measured = true;
    line.cost.figures = {15, 16, 15};
    summarise(line.cost);
    return line;
}
