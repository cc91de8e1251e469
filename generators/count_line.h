#pragma once
// samplestream's last line with --count, "samplestream: N bytes written",
// or with --count-read, "samplestream: N bytes read": written by
// samplestream, read back by the report that runs it, a rule the two
// programs share.
#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>

inline constexpr std::string_view count_line_lead = "samplestream: ";
inline constexpr std::string_view count_line_tail = " bytes written";
inline constexpr std::string_view read_line_tail = " bytes read";

inline std::string count_line(uint64_t bytes, bool read = false)
{
    return std::string(count_line_lead) + std::to_string(bytes) + std::string(read ? read_line_tail : count_line_tail);
}

// The count of the last such line in `errors`, of either kind; 0 when there
// is none.
inline uint64_t count_line_bytes(std::string_view errors)
{
    const size_t written_at = errors.rfind(count_line_tail), read_at = errors.rfind(read_line_tail);
    const bool read =
        read_at != std::string_view::npos && (written_at == std::string_view::npos || read_at > written_at);
    const size_t at = read ? read_at : written_at;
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
