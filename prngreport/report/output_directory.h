#pragma once
#include <string>

// Makes `directory` if it is missing (its parent must exist) and proves that
// a file can be made in it. Gives false with the reason otherwise.
bool prepare_output_directory(const std::string& directory, std::string& reason);
