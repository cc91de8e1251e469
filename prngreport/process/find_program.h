#pragma once
#include <string>

// The path of the executable `name` on PATH, as a shell would find it, or
// "" when there is none.
std::string find_program(const std::string& name);

// The directory that holds this program's own executable, "" if unknown.
std::string own_directory();
