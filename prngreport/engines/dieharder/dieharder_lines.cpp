/*
 * Turns the text dieharder prints into test outcomes, storable result text, a version and a list
 * of test numbers. Run output and listings are walked line by line, and a line that does not parse
 * in full is skipped without an error, so banners may stand among the results. Both readers of a
 * run's output find its last pass by the same rule and must change together, or stored text would
 * read back differently.
 */
#include "prngreport/engines/dieharder/dieharder_lines.h"

#include <charconv>

#include "prngreport/engines/line_text.h"

namespace {

// The whole of `text` as a number, nothing before or after it.
template <typename number> bool whole_number(std::string_view text, number& value)
{
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // from_chars skips no blanks and takes no leading '+', so callers trim first; a number too
    // large for its type is refused as well.
    return !text.empty() && error == std::errc{} && stop == end;
}

bool is_test_name(std::string_view name)
{
    if (name.empty())
        return false;
    for (const char c : name)
        if (!(c == '_' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')))
            return false;
    return true;
}

template <typename each_line> void for_each_line(std::string_view text, each_line&& take)
{
    while (!text.empty()) {
        const auto end = text.find('\n');
        take(text.substr(0, end));
        // A last line without '\n' has been taken by now; text that ends in '\n' gives no extra
        // empty line.
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
}

}  // namespace

std::optional<test_outcome> parse_dieharder_result(std::string_view line)
{
    constexpr int count = 5;
    std::string_view fields[count];
    for (int i = 0; i < count; ++i) {
        const auto comma = line.find(',');
        // A comma must follow each field but the last, so a line of four or six fields is refused.
        if ((comma == std::string_view::npos) != (i == count - 1))
            return std::nullopt;
        fields[i] = trimmed(line.substr(0, comma));
        line.remove_prefix(i == count - 1 ? line.size() : comma + 1);
    }
    test_outcome outcome;
    outcome.test = std::string(fields[0]);
    // The range of p is tested in the negative so that "nan", which from_chars reads, fails too.
    if (!is_test_name(fields[0]) || !whole_number(fields[1], outcome.ntuple) ||
        !whole_number(fields[2], outcome.psamples) || outcome.psamples <= 0 || !whole_number(fields[3], outcome.p) ||
        !(outcome.p >= 0.0 && outcome.p <= 1.0))
        return std::nullopt;
    const std::optional<assessment> said = assessment_named(fields[4]);
    if (!said)
        return std::nullopt;
    outcome.said = *said;
    return outcome;
}

std::vector<test_outcome> parse_dieharder_results(std::string_view output)
{
    std::vector<test_outcome> outcomes;
    int pass_psamples = 0;
    for_each_line(output, [&](std::string_view line) {
        auto result = parse_dieharder_result(line);
        if (!result)
            return;
        // A changed sample count starts a new pass: after lines with 100, the first with 200 drops
        // them all.
        if (result->psamples != pass_psamples)
            outcomes.clear();
        pass_psamples = result->psamples;
        // Counted from 0 within the pass kept so far.
        result->line = static_cast<int>(outcomes.size());
        outcomes.push_back(std::move(*result));
    });
    return outcomes;
}

std::string dieharder_result_text(std::string_view output)
{
    std::string text;
    int pass_psamples = 0;
    for_each_line(output, [&](std::string_view line) {
        const auto result = parse_dieharder_result(line);
        if (!result)
            return;
        if (result->psamples != pass_psamples)
            text.clear();
        pass_psamples = result->psamples;
        text.append(line);
        text += '\n';
    });
    return text;
}

std::string parse_dieharder_version(std::string_view output)
{
    constexpr std::string_view mark = "dieharder version ";
    const auto at = output.find(mark);
    if (at == std::string_view::npos)
        return "";
    output.remove_prefix(at + mark.size());
    return std::string(output.substr(0, output.find_first_of(" \t\r\n#")));
}

std::vector<int> parse_dieharder_usable_tests(std::string_view listing)
{
    std::vector<int> tests;
    for_each_line(listing, [&](std::string_view line) {
        line = trimmed(line);
        if (line.substr(0, 3) != "-d ")
            return;
        line.remove_prefix(3);
        const auto end = line.find_first_of(" \t");
        int number = 0;
        if (!whole_number(line.substr(0, end), number))
            return;
        // Without a tab, rfind gives npos, npos + 1 wraps to 0 and the whole line is compared, so
        // the test stays usable.
        if (trimmed(line.substr(line.rfind('\t') + 1)) == "Do Not Use")
            return;
        tests.push_back(number);
    });
    return tests;
}
