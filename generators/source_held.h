#pragma once
// Output drawn while the system's random source failed did not come from
// the source: a sample file, a stream block or a picture of it would show
// csp_rand's stand-in words, not the generator.
#include "generators/generators.h"

// Runs `draw` and tells whether the random source held all through it.
template <typename drawing> bool source_held_through(drawing&& draw)
{
    const uint32_t failed_before = csp_failed_refills();
    draw();
    return csp_failed_refills() == failed_before;
}
