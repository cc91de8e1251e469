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

// A user's command line as one command of a longer line: as written where it
// is only plain words, else handed whole to /bin/sh, so that nothing in it
// (a comment, a ';' or '&', a newline, a quote) reaches the line around it.
std::string whole_command(const std::string& command);
