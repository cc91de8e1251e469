#pragma once
// What every benchmark here needs to say how far its figures can be
// trusted: the time since a start, the median of rounds with their least and
// greatest value, and the machine's load beside them.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

using bench_clock = std::chrono::steady_clock;

inline double seconds_since(bench_clock::time_point start)
{
    return std::chrono::duration<double>(bench_clock::now() - start).count();
}

struct spread {
    double median, low, high;
};

// The rounds must not be empty.
template <typename T>
spread spread_of(std::vector<T> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    const double median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
    return {median, static_cast<double>(values.front()), static_cast<double>(values.back())};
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
