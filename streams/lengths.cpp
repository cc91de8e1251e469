/*
 * Converts byte lengths from and to text with binary unit suffixes, and lists the lengths from one
 * bound to another by doubling. Parsing and describing share one table of units.
 */
#include "streams/lengths.h"

#include <cstdio>
#include <cstring>

#include "command_line/parse_count.h"

namespace {

struct unit {
    const char* suffix;
    int shift;
};
// Largest first, since describe_length takes the first unit that is no larger than the length.
constexpr unit units[] = {{"TiB", 40}, {"GiB", 30}, {"MiB", 20}, {"KiB", 10}};

}  // namespace

bool parse_length(const char* text, uint64_t& bytes)
{
    const size_t length = std::strlen(text);
    for (const unit& each : units) {
        const size_t suffix = std::strlen(each.suffix);
        if (length <= suffix || std::strcmp(text + length - suffix, each.suffix) != 0)
            continue;
        const std::string digits(text, length - suffix);
        uint64_t count = 0;
        // The limit keeps the shift below from overflowing: for TiB the largest count taken is
        // 16777215, which is 2^24 - 1.
        if (!parse_count(digits.c_str(), 0, UINT64_MAX >> each.shift, count))
            return false;
        bytes = count << each.shift;
        return true;
    }
    return parse_count(text, 0, UINT64_MAX, bytes);
}

std::string describe_length(uint64_t bytes)
{
    const bool power = bytes != 0 && (bytes & (bytes - 1)) == 0;
    std::string text;
    if (power) {
        int shift = 0;
        while ((uint64_t{1} << shift) != bytes)
            ++shift;
        text = "2^" + std::to_string(shift) + " bytes";
    } else {
        text = std::to_string(bytes) + " bytes";
    }
    for (const unit& each : units) {
        if (bytes < (uint64_t{1} << each.shift))
            continue;
        const uint64_t whole = bytes >> each.shift;
        char figure[64];
        // Shifting back shows whether the division was exact: 2048 gives 2 KiB, while 1536 gives
        // 1.5 KiB.
        if (whole << each.shift == bytes)
            std::snprintf(figure, sizeof figure, " (%llu %s)", static_cast<unsigned long long>(whole), each.suffix);
        else
            std::snprintf(figure, sizeof figure, " (%.1f %s)",
                          static_cast<double>(bytes) / static_cast<double>(uint64_t{1} << each.shift), each.suffix);
        return text + figure;
    }
    return text;
}

// `from` must be at least 1, as zero doubled stays zero and the loop would not end.
std::vector<uint64_t> doublings(uint64_t from, uint64_t to)
{
    std::vector<uint64_t> lengths;
    for (uint64_t length = from; length <= to; length *= 2) {
        lengths.push_back(length);
        // Stops before a doubling that would pass `to` and might wrap around 64 bits.
        if (length > to / 2)
            break;
    }
    // The list ends with `to` itself: 1024 to 3000 gives 1024, 2048, 3000, and a `from` above `to`
    // gives `to` alone.
    if (lengths.empty() || lengths.back() != to)
        lengths.push_back(to);
    return lengths;
}
