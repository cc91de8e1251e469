#pragma once
// Stream lengths: as a command line gives them (16MiB) and as the output
// says them (2^24 bytes (16 MiB)), and the doublings a run tests at.
#include <cstdint>
#include <string>
#include <vector>

// A decimal count of bytes, with one of the suffixes KiB, MiB, GiB, TiB or
// none: "1048576", "16MiB". False for anything else or a count past 2^64 - 1.
bool parse_length(const char* text, uint64_t& bytes);

// "2^28 bytes (256 MiB)" for a power of two, else "3000000 bytes (2.9 MiB)";
// below 1 KiB only "100 bytes".
std::string describe_length(uint64_t bytes);

// `from`, twice that, four times ... up to `to`, and `to` itself where no
// doubling lands on it.
std::vector<uint64_t> doublings(uint64_t from, uint64_t to);
