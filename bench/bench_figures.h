#pragma once
// What every benchmark here needs to say how far its figures can be
// trusted: the time since a start, the spread of rounds (their median, least
// and greatest value) and the machine's load beside them.
#include <chrono>
#include <cstdio>
#include <string>

#include "timing/spread.h"

using bench_clock = std::chrono::steady_clock;

inline double seconds_since(bench_clock::time_point start)
{
    return std::chrono::duration<double>(bench_clock::now() - start).count();
}

// The 1, 5 and 15 minute load averages, "unknown" where the system does not say.
inline std::string load_average()
{
    char text[128] = "unknown";
    if (FILE* in = std::fopen("/proc/loadavg", "r")) {
        if (!std::fgets(text, sizeof text, in))
            std::snprintf(text, sizeof text, "unknown");
        std::fclose(in);
    }
    const std::string load(text);
    return load.substr(0, load.find(' ', load.find(' ', load.find(' ') + 1) + 1));
}
