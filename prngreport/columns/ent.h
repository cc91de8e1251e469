#pragma once
// The sample figures: ent over the bytes of a sample file, fed through a pipe.
#include <cstdint>
#include <string>

#include "prngreport/model/report.h"

// Reads ent -t's output ("0,File-bytes,Entropy,...", then "1,..."), which
// must count `expected_bytes` bytes, and works out the figures ent gives
// only in its plain form. On a text that is not that, the state is failed
// and problem says why.
ent_figures parse_ent_terse(const std::string& output, uint64_t expected_bytes);

// Runs `ent -t` (`ent` the path of the program) on the bytes, for at most
// `seconds`.
ent_figures run_ent(const std::string& ent, const uint8_t* bytes, size_t size, double seconds);

// ent's own words about its date ("January 28th, 2008"), the last line of
// its usage text; "" when it gives none, with the reason in `why` when it
// did not end by itself within `seconds`.
std::string ent_version(const std::string& ent, double seconds, std::string& why);
