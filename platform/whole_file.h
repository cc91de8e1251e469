#pragma once
// Puts a whole file in place in one step: the bytes go to a new temporary
// file beside the target, reach the storage device, and only then replace
// the target. Readers see the old file or the complete new one, never a
// part, and a process ended part way leaves no temporary behind where the
// file system allows it. A file that the platform forbids to write is not
// replaced.
#include <cstdint>

// Gives true once `name` holds exactly the `count` bytes of `data`. On
// failure gives false with the failed step and the system's reason in
// `reason` (always NUL-terminated); the temporary is gone and an earlier
// file of that name is left as it was, unless the reason begins with
// "replaced": then the new file is in place but a last step failed.
bool write_whole_file(const char* name, const uint8_t* data, uint32_t count, char* reason, uint32_t reason_size);
