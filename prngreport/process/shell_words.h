#pragma once
// Arguments written as a POSIX shell reads them back, for the command lines
// the report shows and the job lists it writes.
#include <string>
#include <vector>

// An argument as it is when it holds only characters the shell leaves
// alone, else in single quotes.
std::string shell_word(const std::string& argument);

// The arguments as one line that a POSIX shell reads back as they are.
std::string shell_command(const std::vector<std::string>& arguments);
