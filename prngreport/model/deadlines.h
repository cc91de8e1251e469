#pragma once
// How long each kind of child of the report may take before its group is
// ended and it is reported as timed out: fitted to its work, or set by
// `--timeout S`, which is each engine job's deadline and the most that any
// other child may take.
#include <algorithm>

struct deadlines {
    unsigned timeout = 0;  // --timeout S; 0: each fitted to its work

    // A version query or dieharder's list of its tests: it answers at once.
    double query() const { return capped(10); }
    // ent over a sample file's bytes: well under a second here.
    double ent() const { return capped(60); }
    // The first 64 MiB of a stream: a fraction of a second from samplestream,
    // a minute allows 1 MB/s.
    double stream() const { return capped(60); }
    // An engine's job (one of dieharder's tests, a stream tested to a
    // length) expected to take `expected` seconds on one stream: ten
    // times that, and never less than a minute, leaves room for a loaded
    // machine and for the passes that resolve a weak result.
    double job(double expected) const { return timeout != 0 ? timeout : std::max(60.0, 10 * expected); }
    // A test of dieharder's full battery, whose tests stray far further from the
    // time listed for them (dab_dct, listed at 1.2 s, has run 132 s here):
    // thirty times as long.
    double full_battery_job(double expected) const { return job(30 * expected); }

private:
    double capped(double fitted) const { return timeout != 0 ? std::min<double>(fitted, timeout) : fitted; }
};
