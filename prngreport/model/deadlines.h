#pragma once
// How long each kind of child of the report may take before its group is
// ended and it is reported as timed out: fitted to its work, or set by
// `--timeout S`, which is each battery test's deadline and the most that any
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
    // A battery test expected to take `expected` seconds on one stream: ten
    // times that, and never less than a minute, leaves room for a loaded
    // machine and for the passes that resolve a weak result.
    double battery_test(double expected) const { return timeout != 0 ? timeout : std::max(60.0, 10 * expected); }
    // The same in the full battery, whose tests stray far further from the
    // time listed for them (dab_dct, listed at 1.2 s, has run 132 s here):
    // thirty times as long.
    double full_battery_test(double expected) const { return battery_test(30 * expected); }

private:
    double capped(double fitted) const { return timeout != 0 ? std::min<double>(fitted, timeout) : fitted; }
};
