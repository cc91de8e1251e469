/*
 * Turns RNG_test's printed text into a practrand_output, one line at a time, and stops at the
 * first line it cannot account for. read_practrand_output keeps the state: the banner first, then
 * for each summary a "rng=" line, its length line, and either a table or a line that says there
 * were no anomalies. It hands length lines to read_length and table lines to read_row, which takes
 * a row apart from the left with next_word. The helpers work on views into the caller's text, and
 * what is kept is copied into strings.
 */
#include "prngreport/engines/practrand_lines.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "prngreport/engines/line_text.h"

namespace {

constexpr std::string_view banner = "RNG_test using PractRand version ";
constexpr std::string_view input_error = "error reading standard input";
// Minus infinity sorts before every finite log10, so a p-value of exactly 0 or 1 ranks as the most
// extreme.
constexpr double at_an_end = -std::numeric_limits<double>::infinity();

bool starts_with(std::string_view text, std::string_view start)
{
    return text.substr(0, start.size()) == start;
}

// The next run of non-blank characters, taken off the front of `text`.
std::string_view next_word(std::string_view& text)
{
    text = trimmed(text);
    const auto end = std::min(text.find(' '), text.size());
    const std::string_view word = text.substr(0, end);
    text.remove_prefix(end);
    return word;
}

// from_chars has to use up the whole text, so "12x", an empty text and a figure out of the type's
// range are all refused.
template <typename number> bool whole_number(std::string_view text, number& value)
{
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    return !text.empty() && error == std::errc{} && stop == end;
}

// A line as the summaries quote it, kept short enough for a message.
std::string quoted(std::string_view line)
{
    line = trimmed(line);
    constexpr size_t most = 60;
    std::string text = "\"" + std::string(line.substr(0, most));
    return text + (line.size() > most ? "...\"" : "\"");
}

// log10 of a non-negative figure as printed, "2.3e-4" or "2e-1414" (past
// a double's range) or "0.188"; nothing for anything else.
std::optional<double> log10_of(std::string_view text)
{
    // The mantissa and the exponent are read apart because a double cannot hold 2e-1414; here it
    // becomes log10(2) - 1414, about -1413.7. Without an "e" the exponent stays 0.
    const auto e = text.find_first_of("eE");
    double mantissa = 0;
    int exponent = 0;
    if (!whole_number(text.substr(0, e), mantissa) || mantissa < 0)
        return std::nullopt;
    if (e != std::string_view::npos && !whole_number(text.substr(e + 1), exponent))
        return std::nullopt;
    if (mantissa == 0)
        return at_an_end;
    return std::log10(mantissa) + exponent;
}

// How far a p-value lies from the nearer end: "1-2.7e-3" lies 2.7e-3 from 1.
std::optional<double> log10_tail_of(std::string_view p)
{
    if (starts_with(p, "1-"))
        return log10_of(p.substr(2));
    const auto log10_p = log10_of(p);
    if (!log10_p || *log10_p > 0)
        return std::nullopt;
    // Below 1e-3, p itself is the nearer distance, and it is returned before pow, which would turn
    // a log10 of -1413.7 into 0. Above that, 0.188 gives log10(0.188), about -0.73, and 0.9 gives
    // log10(0.1), which is -1.
    if (*log10_p < -3)
        return log10_p;
    const double value = std::pow(10.0, *log10_p);
    return value >= 1 ? at_an_end : std::log10(std::min(value, 1 - value));
}

bool read_evaluation(std::string_view text, practrand_row& row)
{
    // "FAIL !!!!!!!!" gives 8 marks; a character other than '!' or a blank after FAIL refuses the
    // row.
    if (starts_with(text, "FAIL")) {
        for (const char c : text.substr(4)) {
            if (c == '!')
                ++row.marks;
            else if (c != ' ')
                return false;
        }
        row.evaluation = practrand_evaluation::fail;
        return true;
    }
    static constexpr std::pair<std::string_view, practrand_evaluation> words[] = {
        {"normal", practrand_evaluation::normal},
        {"unusual", practrand_evaluation::unusual},
        {"mildly suspicious", practrand_evaluation::mildly_suspicious},
        {"suspicious", practrand_evaluation::suspicious},
        {"very suspicious", practrand_evaluation::very_suspicious},
        {"VERY SUSPICIOUS", practrand_evaluation::very_suspicious_loud},
    };
    // The whole text must match, case included: "mildly suspicious" is not "suspicious", and only
    // the case tells the two "very suspicious" levels apart.
    for (const auto& [word, evaluation] : words)
        if (text == word) {
            row.evaluation = evaluation;
            return true;
        }
    return false;
}

// "  DC6-9x1Bytes-1      R=  -4.1  p =1-6.2e-3   unusual"; "Gap-16:!  R=  +0.0  \"pass\"  normal";
// "  Gap-16:B            R>+99999  p = 0   FAIL !!!!!!!!  ", what a stream of zeros gives.
std::optional<practrand_row> read_row(std::string_view line)
{
    practrand_row row;
    row.name = std::string(next_word(line));
    line = trimmed(line);
    // "R=  -6.5", or past what its column holds "R>+99999" (and "R<-99999").
    if (row.name.empty() || !(starts_with(line, "R=") || starts_with(line, "R>") || starts_with(line, "R<")))
        return std::nullopt;
    // Only the two characters of the sign go, since the figure may follow at once, as in
    // "R>+99999", or after blanks; next_word copes with both.
    line.remove_prefix(2);
    if (next_word(line).empty())  // the raw figure, of no use here
        return std::nullopt;
    line = trimmed(line);
    if (starts_with(line, "\"")) {
        const auto close = line.find('"', 1);
        if (close == std::string_view::npos)
            return std::nullopt;
        const std::string_view word = line.substr(1, close - 1);
        if (word != "pass" && word != "fail")
            return std::nullopt;
        row.processed = word;
        // The 0 of a "pass" lies above log10(0.5), about -0.3, which is what a p-value right in
        // the middle gives, so a pass sorts as the least extreme.
        row.log10_tail = word == "fail" ? at_an_end : 0;
        line.remove_prefix(close + 1);
    } else {
        const bool rough = starts_with(line, "p~=");
        if (!rough && !starts_with(line, "p ="))
            return std::nullopt;
        line.remove_prefix(3);
        const std::string_view p = next_word(line);
        const auto tail = log10_tail_of(p);
        if (!tail)
            return std::nullopt;
        row.processed = std::string(rough ? "p ~= " : "p = ") + std::string(p);
        row.log10_tail = *tail;
    }
    if (!read_evaluation(trimmed(line), row))
        return std::nullopt;
    return row;
}

// "length= 256 megabytes (2^28 bytes), time= 9.8 seconds"; "length= 3.000
// megabytes (2^21.585 bytes), ...", which is `expected` when that is 3 MiB.
std::optional<uint64_t> read_length(std::string_view line, uint64_t expected)
{
    line.remove_prefix(std::string_view("length=").size());
    const std::string_view figure = next_word(line);
    const std::string_view unit = next_word(line);
    const std::string_view power = next_word(line);
    static constexpr std::string_view units[] = {"byte", "kilobyte", "megabyte", "gigabyte", "terabyte", "petabyte"};
    double scale = 0;
    // A unit's place in the list is its power of 1024: "megabytes" matches place 2, so the scale
    // is 2^20. A scale left at 0 means that no unit matched.
    for (size_t i = 0; i < std::size(units); ++i)
        if (unit == units[i] ||
            (unit.size() == units[i].size() + 1 && starts_with(unit, units[i]) && unit.back() == 's'))
            scale = std::ldexp(1.0, 10 * static_cast<int>(i));
    double value = 0;
    if (scale == 0 || !whole_number(figure, value) || value <= 0 || !starts_with(power, "(2^"))
        return std::nullopt;
    unsigned exponent = 0;
    // A figure without a point is an exact power of two: "(2^28" gives 1 << 28, or 268435456
    // bytes. An exponent of 64 or more is refused because the shift would be undefined.
    if (figure.find('.') == std::string_view::npos && whole_number(power.substr(3), exponent)) {
        if (exponent >= 64)
            return std::nullopt;
        return uint64_t{1} << exponent;
    }
    // Printed to three decimals in its unit: the length asked for, if it
    // prints the same.
    if (expected > 0 && std::fabs(value - static_cast<double>(expected) / scale) <= 0.0005)
        return expected;
    // Without a match the length is only as near as its three decimals: "1.501 megabytes" comes
    // out here as 1573913 bytes, where an expected 1573888 (1537 KiB) would have been returned
    // exactly above.
    const double bytes = value * scale;
    if (!(bytes < std::ldexp(1.0, 64)))
        return std::nullopt;
    return static_cast<uint64_t>(std::llround(bytes));
}

}  // namespace

std::optional<std::string> practrand_banner_version(std::string_view line)
{
    line = trimmed(line);
    if (!starts_with(line, banner))
        return std::nullopt;
    const std::string_view version = trimmed(line.substr(banner.size()));
    if (version.empty() || version.find(' ') != std::string_view::npos)
        return std::nullopt;
    return std::string(version);
}

practrand_output read_practrand_output(std::string_view output, uint64_t expected)
{
    practrand_output read;
    // in_table and awaiting_length describe the newest summary and are set afresh by each "rng="
    // line; first holds until the banner has been read.
    bool in_table = false;
    bool awaiting_length = false;
    bool first = true;
    // A last line without its line end was cut short: it is not read, past
    // telling whether the output is RNG_test's at all.
    const auto last_end = output.rfind('\n');
    const size_t whole = last_end == std::string_view::npos ? 0 : last_end + 1;
    read.cut = whole < output.size();
    const std::string_view cut_line = output.substr(whole);
    // What remains is empty or ends in a line feed, so the find in the loop always succeeds and
    // end + 1 never passes the end.
    output = output.substr(0, whole);

    auto fail = [&](std::string what, std::string_view line) { read.problem = std::move(what) + " " + quoted(line); };
    while (!output.empty() && read.problem.empty()) {
        const auto end = output.find('\n');
        std::string_view line = output.substr(0, end);
        output.remove_prefix(end + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        // Tested before the banner, so that this message neither counts as the first line nor
        // breaks a table.
        if (trimmed(line) == input_error)  // its standard error, where read with the output
            continue;
        if (first) {
            const auto version = practrand_banner_version(line);
            if (!version) {
                fail("not RNG_test's output: it begins", line);
                break;
            }
            read.version = *version;
            first = false;
            continue;
        }
        // Looked up again for each line, because emplace_back can move the summaries and leave an
        // older pointer dangling.
        practrand_length* current = read.lengths.empty() ? nullptr : &read.lengths.back();
        if (awaiting_length) {
            const auto bytes = starts_with(line, "length=") ? read_length(line, expected) : std::nullopt;
            // Lengths must rise strictly. The summary being read is already the last entry, so the
            // one before it stands at size() - 2.
            if (!bytes || (read.lengths.size() > 1 && *bytes <= read.lengths[read.lengths.size() - 2].bytes))
                fail("a length RNG_test's output does not give as it should:", line);
            else
                current->bytes = *bytes;
            awaiting_length = false;
        } else if (starts_with(line, "rng=")) {
            if (current && !current->complete)
                fail("a summary of RNG_test's that does not end before", line);
            read.lengths.emplace_back();
            awaiting_length = true;
            in_table = false;
        } else if (!current || current->complete) {
            // The banner's own lines, and the blank lines between summaries.
            if (!(line.empty() || (!current && (starts_with(line, "RNG = ") || starts_with(line, "test set = ")))))
                fail("a line RNG_test does not print:", line);
        } else if (starts_with(trimmed(line), "no anomalies in ") && !in_table) {
            // The summary ends without rows, so practrand_result finds neither a failure nor a
            // suspicion in it.
            current->complete = true;
        } else if (starts_with(trimmed(line), "Test Name") && !in_table) {
            in_table = true;
        } else if (in_table && starts_with(trimmed(line), "...and ")) {
            // The count of the remaining results closes the table; blank lines and a new "rng="
            // line may follow.
            current->complete = true;
        } else if (in_table && line.empty()) {
            // Every result anomalous: the table has no count of the rest.
            current->complete = !current->rows.empty();
            if (!current->complete)
                read.problem = "a table of no results in RNG_test's output";
        } else if (auto row = in_table ? read_row(line) : std::nullopt) {
            current->rows.push_back(std::move(*row));
        } else {
            fail("a line RNG_test does not print:", line);
        }
    }
    // Reached with first still set when no banner line was read whole. A piece such as "RNG_test
    // us" agrees with the banner and is left as merely cut; one that begins "Segm" does not and is
    // refused.
    if (read.problem.empty() && first) {
        if (!read.cut)
            read.problem = "no output from RNG_test";
        else if (!starts_with(banner, cut_line.substr(0, banner.size())))
            read.problem = "not RNG_test's output: it begins " + quoted(cut_line);
    }
    return read;
}
