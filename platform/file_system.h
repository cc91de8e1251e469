#pragma once
// The file operations that write_whole_file is built from: all that a
// platform must provide for it. The steps, their order and the reasons
// given for their failures are whole_file.cpp's, above this line; each
// platform's file_system.cpp holds only its own system calls.
#include <cstdint>

// A new file beside its target, open for writing and not yet under the
// target's name. Where the file system allows it, the file has no name of
// its own, or one that goes with its handle, so that a process ended part
// way leaves nothing of it.
struct new_file {
    uintptr_t handle;
    char temporary[4096];  // the name to remove if it is not put in place, else empty
};

// False when `name` is an existing file that the platform's own rule
// forbids to write; nothing else, an absent entry included, is refused here.
bool may_write_over(const char* name);

// Removes what a writer of `name` left beside it when its process ended
// part way: temporaries named as create_new_file names them, of a process
// that is no longer running, and nothing else. Silent: what it cannot
// remove stays.
void remove_stale_temporaries(const char* name);

// Opens a new file in the directory of `name`.
bool create_new_file(const char* name, new_file* file);
// Writes all `count` bytes at the start of the file.
bool write_new_file(new_file* file, const uint8_t* data, uint32_t count);
// Gives true once the file's bytes have reached the storage device.
bool flush_new_file(new_file* file);
// Puts the file under `name` in one step, over any earlier entry of that
// name (a symbolic link itself, never what it points to). On failure the
// file is still open and still not in place.
bool put_new_file_in_place(new_file* file, const char* name);
// Closes a file that has been put in place.
bool close_new_file(new_file* file);
// Closes a file that has not been put in place and removes it.
void discard_new_file(new_file* file);
// Makes the new entry of `name` durable where the platform can; gives true
// where there is nothing it could do.
bool sync_directory_of(const char* name);

// The system's code for the failure of the last call above, taken before
// any other call.
uint32_t last_file_error();
// The system's text for `error`, always NUL-terminated.
void describe_file_error(uint32_t error, char* text, uint32_t size);
