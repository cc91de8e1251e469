#pragma once
// prngreport's command line.
#include <string>
#include <vector>

#include "generators/generator_table.h"
#include "prngreport/battery.h"

extern const char* const usage_line;
extern const char* const help_text;

struct options {
    std::string out;                          // --out DIR; "" writes no files
    bool battery = true;                      // --battery none: false
    battery_level level = battery_level::brief;
    unsigned jobs = 0;                        // --jobs N; 0 until defaulted
    unsigned epochs = 0;                      // --epochs N; 0 until defaulted
    std::vector<const generator_row*> rows;   // named, or all in table order
};

struct parsed_command_line {
    enum { run, help, bad } outcome = run;
    std::string message;  // for bad: what to say before the usage line
    options chosen;
};

// The arguments after the program's name. Names are taken in the order
// given, a name given twice once; none names every row in table order.
parsed_command_line parse_command_line(const std::vector<std::string>& arguments);

// The battery level's name as --battery takes it.
const char* battery_name(const options& chosen);
