#pragma once
#include <cstdint>
#include <string>

// Makes `directory` if it is missing (its parent must exist) and proves that
// a file can be made in it and that it has room for `bytes` (none asked
// for when 0). Gives false with the reason otherwise.
bool prepare_output_directory(const std::string& directory, uint64_t bytes, std::string& reason);
