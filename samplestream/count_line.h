#pragma once
// samplestream's last line with --count, "samplestream: N bytes written":
// written by samplestream, read back by the report that runs it.
#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>

inline constexpr std::string_view count_line_lead = "samplestream: ";
inline constexpr std::string_view count_line_tail = " bytes written";

inline std::string count_line(uint64_t bytes)
{
    return std::string(count_line_lead) + std::to_string(bytes) + std::string(count_line_tail);
}

// The count of the last such line in `errors`; 0 when there is none.
inline uint64_t count_line_bytes(std::string_view errors)
{
    const size_t at = errors.rfind(count_line_tail);
    if (at == std::string_view::npos)
        return 0;
    const size_t start = errors.rfind(count_line_lead, at);
    if (start == std::string_view::npos)
        return 0;
    uint64_t count = 0;
    const char* first = errors.data() + start + count_line_lead.size();
    const auto [stop, error] = std::from_chars(first, errors.data() + at, count);
    return error == std::errc{} && stop == errors.data() + at ? count : 0;
}
