#pragma once
// A command line read in the GNU manner: operands before, between and after
// the options, "--" ending the options, a lone "-" an operand, and a value
// given as "--name=VALUE" or as the argument after "--name". Names are taken
// whole, never abbreviated. What an option or an operand means is the
// program's: this only says which is which, and words the faults that every
// program shares.
#include <cstddef>
#include <span>
#include <string>
#include <vector>

struct gnu_option {
    const char* name;  // as typed: "--form", "-h"
    bool takes_value;
    int id;  // the program's own; two spellings of one option share it
};

// The id of an operand; a program's option ids are 0 or more.
constexpr int gnu_operand = -1;

struct gnu_argument {
    int id;            // the option's, or gnu_operand
    const char* text;  // the operand or the value, inside the arguments; nullptr for an option without value
};

struct gnu_walk {
    std::vector<gnu_argument> arguments;  // in the order given, up to the first fault
    std::string fault;                    // "" when there was none, else e.g. "unknown option '--fast'"
};

// Reads the arguments after the program's name against the options the
// program takes. A program reads `arguments` in order and only then `fault`,
// so that what stands first on the line is what it reports first.
gnu_walk walk_gnu_options(std::span<const char* const> arguments, std::span<const gnu_option> options);

// The last line of a usage error, after the fault and the usage: "Try
// 'NAME --help'."
std::string try_help_line(const char* program);
