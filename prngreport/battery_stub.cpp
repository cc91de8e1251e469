// Stands in for the battery until it is built: it finds dieharder but runs
// nothing, so every stream reads "not run".
#include "prngreport/battery.h"

#include "prngreport/find_program.h"

bool dieharder_available()
{
    return !find_program("dieharder").empty();
}

std::string dieharder_version()
{
    return "";
}

std::vector<generator_battery> run_batteries(const std::vector<const generator_row*>& rows,
                                             battery_level, unsigned, const std::string&)
{
    generator_battery not_run;
    not_run.sample.problem = not_run.full.problem = "not run";
    return std::vector<generator_battery>(rows.size(), not_run);
}
