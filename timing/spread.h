#pragma once
// How far repeated figures of one measurement agree: their median with the
// least and the greatest of them.
#include <algorithm>
#include <cstddef>
#include <vector>

struct spread {
    double median, least, greatest;
};

// The median of an even count is the mean of the two middle values, each
// taken as a double first so that no sum of large counts overflows. The
// figures must not be empty.
template <typename T> spread spread_of(std::vector<T> figures)
{
    std::sort(figures.begin(), figures.end());
    const std::size_t n = figures.size();
    const double upper_middle = static_cast<double>(figures[n / 2]);
    const double median = n % 2 == 1 ? upper_middle : (static_cast<double>(figures[n / 2 - 1]) + upper_middle) / 2;
    return {median, static_cast<double>(figures.front()), static_cast<double>(figures.back())};
}
