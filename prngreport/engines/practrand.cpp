#include "prngreport/engines/practrand.h"

#include <algorithm>
#include <tuple>

#include "prngreport/engines/practrand_lines.h"

namespace {

constexpr uint64_t kib = uint64_t{1} << 10, mib = uint64_t{1} << 20, gib = uint64_t{1} << 30;

// RNG_test reads its input in blocks of 1 KiB: it tests `to` rounded down
// to a whole block, and at least one.
uint64_t length_tested(uint64_t to)
{
    return std::max(to / kib * kib, kib);
}

// A length as RNG_test's options take it: "1GB", "3MB", "1536KB", each
// unit a power of two; a bare number would be read as a power of two.
std::string length_option(uint64_t bytes)
{
    if (bytes % gib == 0)
        return std::to_string(bytes / gib) + "GB";
    if (bytes % mib == 0)
        return std::to_string(bytes / mib) + "MB";
    return std::to_string(bytes / kib) + "KB";
}

std::string said_bytes(uint64_t bytes)
{
    if (bytes >= gib && bytes % gib == 0)
        return std::to_string(bytes / gib) + " GiB";
    if (bytes >= mib && bytes % mib == 0)
        return std::to_string(bytes / mib) + " MiB";
    if (bytes >= kib && bytes % kib == 0)
        return std::to_string(bytes / kib) + " KiB";
    return std::to_string(bytes) + " bytes";
}

bool is_suspicious(const practrand_row& row)
{
    // "mildly suspicious" is left out: RNG_test's expanded set gave it to 3
    // of 1200 summaries of ideal bytes (16 MiB each), some 5 % of reports
    // of 22 streams, far past the rate the report allows a false SUSPECT;
    // "suspicious" and above came in none of them.
    return row.evaluation >= practrand_evaluation::suspicious && row.evaluation != practrand_evaluation::fail;
}

// The rows that say most first: the strongest evaluation, then the most
// '!' after a FAIL, then the p-value farthest out; a handful at most.
std::vector<std::string> findings_of(std::vector<practrand_row> rows)
{
    std::stable_sort(rows.begin(), rows.end(), [](const practrand_row& a, const practrand_row& b) {
        return std::tuple(b.evaluation, b.marks, a.log10_tail) < std::tuple(a.evaluation, a.marks, b.log10_tail);
    });
    constexpr size_t handful = 5;
    std::vector<std::string> findings;
    for (size_t i = 0; i < rows.size() && i < handful; ++i)
        findings.push_back(rows[i].name + ", " + rows[i].processed);
    return findings;
}

template <typename keep> std::vector<practrand_row> rows_where(const practrand_length& length, keep&& wanted)
{
    std::vector<practrand_row> rows;
    std::copy_if(length.rows.begin(), length.rows.end(), std::back_inserter(rows), wanted);
    return rows;
}

}  // namespace

std::vector<std::string> practrand_arguments(int word_bits, uint64_t to)
{
    std::string source = "stdin";
    if (word_bits == 8 || word_bits == 16 || word_bits == 32 || word_bits == 64)
        source += std::to_string(word_bits);
    const uint64_t tested = length_tested(to);
    // The expanded test set fails this suite's weak generators at an eighth
    // to a sixteenth of the length its core set needs, for under three times
    // its time per GiB; the extra foldings (-tf 2) find little more for twice
    // that again. Its own threads (at most five, fed by one reader) shorten
    // a stream that passes, the longest job of a report, by a third for a
    // few percent more processor time. Figures: bench_prngreport_practrand.
    return {source,   "-te",
            "1",      "-multithreaded",
            "-tlmin", length_option(std::min(tested, mib)),
            "-tlmax", length_option(tested)};
}

engine_result practrand_result(std::string_view output, bool exited_cleanly, uint64_t to)
{
    engine_result result;
    result.judged = verdict::error;
    const uint64_t goal = length_tested(to);
    const practrand_output read = read_practrand_output(output, goal);
    if (!read.problem.empty()) {
        result.problem = read.problem;
        return result;
    }
    const practrand_length* failing = nullptr;
    for (const practrand_length& length : read.lengths) {
        if (!length.complete)
            break;
        result.bytes_tested = length.bytes;
        const bool fails = std::any_of(length.rows.begin(), length.rows.end(), [](const practrand_row& row) {
            return row.evaluation == practrand_evaluation::fail;
        });
        if (fails && !failing)
            failing = &length;
    }
    const std::string reached =
        result.bytes_tested ? "after " + said_bytes(result.bytes_tested) : "before its first length";
    if (!exited_cleanly) {
        result.problem = "RNG_test did not end by itself with status 0 (" + reached + ")";
        return result;
    }
    if (read.cut || (!read.lengths.empty() && !read.lengths.back().complete)) {
        result.problem = "RNG_test's output was cut short " + reached;
        return result;
    }
    if (failing) {
        result.judged = verdict::failed;
        result.problem.clear();
        result.fails_at = failing->bytes;
        result.findings = findings_of(rows_where(
            *failing, [](const practrand_row& row) { return row.evaluation == practrand_evaluation::fail; }));
        return result;
    }
    if (result.bytes_tested < goal) {
        result.problem = "RNG_test's input ended " + reached + ", short of " + said_bytes(goal);
        return result;
    }
    result.problem.clear();
    result.findings = findings_of(rows_where(read.lengths.back(), is_suspicious));
    result.judged = result.findings.empty() ? verdict::passed : verdict::suspect;
    return result;
}

std::string practrand_version(std::string_view output)
{
    // "RNG_test version 0.94"; the help's banner says it too.
    constexpr std::string_view own = "RNG_test version ";
    while (!output.empty()) {
        const auto end = output.find('\n');
        std::string_view line = output.substr(0, end);
        output.remove_prefix(end == std::string_view::npos ? output.size() : end + 1);
        while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
            line.remove_suffix(1);
        if (line.substr(0, own.size()) == own && line.size() > own.size() &&
            line.find(' ', own.size()) == std::string_view::npos)
            return std::string(line.substr(own.size()));
        if (const auto version = practrand_banner_version(line))
            return *version;
    }
    return "";
}
