#pragma once
// A kept result is the result of certain bytes. Where the plan does not
// fix a stream's bytes (a user's command, which may run another build
// tomorrow), a result kept of it is taken again only once the stream has
// been read again from its start as far as that result's engine read it,
// and found to give the same bytes (the digest kept beside the result).
#include <cstdint>
#include <string>
#include <vector>

#include "prngreport/jobs/job.h"

struct kept_bytes {
    const engine_job* job = nullptr;
    uint64_t bytes = 0;  // what its engine read of the stream
    std::string digest;  // kept with its result
    bool same = false;   // once checked: the stream gives them still
    std::string why;     // else why not, "the stream's first 1048576 bytes are not ..."
};

// Reads each stream once, as far as the furthest of its kept results, and
// compares every result's bytes; the streams are read on up to `threads`
// threads at once.
void check_kept_bytes(std::vector<kept_bytes>& kept, unsigned threads);
