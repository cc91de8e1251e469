#pragma once
#include <cstdint>
#include <string>

// Makes `directory` if it is missing (its parent must exist) and proves that
// a file can be made in it and that it has room for `bytes` (none asked
// for when 0). Gives false with the reason otherwise.
bool prepare_output_directory(const std::string& directory, uint64_t bytes, std::string& reason);

// False, with the reason, for a folder that holds files of its own and no
// plan of this suite's: a report is never written over a folder of the
// user's. A folder that is missing, empty, or holds only what a run of the
// suite leaves before its plan (results/, a probe file) is taken.
bool directory_is_ours(const std::string& directory, std::string& reason);

// Holds `directory` for this run until it ends: a second run into it at
// the same time is refused, with the reason naming the first. The lock is
// the kernel's on the folder itself (flock), so a run that is killed leaves
// none behind, and no file of its own; where the folder takes no lock, it
// goes unheld.
bool hold_directory(const std::string& directory, std::string& reason);
