// The text table: a line per generator under one header line.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "prngreport/picture.h"
#include "prngreport/report.h"

// FAILED outranks WEAK, and WEAK outranks PASSED. The first FAILED settles it, while a WEAK is
// remembered and the search goes on, since a later test may still have failed.
std::string stream_verdict(const stream_outcome& stream)
{
    // An empty problem counts as not run; any other text but "not run" is an error.
    if (!stream.ran)
        return stream.problem.empty() || stream.problem == "not run" ? "not run" : "ERROR";
    std::string verdict = "PASSED";
    for (const test_outcome& test : stream.tests) {
        if (test.verdict == "FAILED")
            return "FAILED";
        if (test.verdict == "WEAK")
            verdict = "WEAK";
    }
    return verdict;
}

// Names come in the order first met, the sample's before the full stream's, each once:
// diehard_runs failing in both streams is listed a single time.
std::vector<std::string> failed_tests(const generator_battery& battery)
{
    std::vector<std::string> names;
    for (const stream_outcome* stream : {&battery.sample, &battery.full})
        for (const test_outcome& test : stream->tests)
            if (test.verdict == "FAILED" && std::find(names.begin(), names.end(), test.test) == names.end())
                names.push_back(test.test);
    return names;
}

namespace {

// The format must take exactly one double: "%.4g" with 0.123456 gives "0.1235".
std::string printed(const char* format, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// "12 (11-13)", a star for an unstable row; "-" when not measured.
std::string cost_cell(const cost_figures& cost)
{
    if (!cost.measured)
        return "-";
    char text[96];
    std::snprintf(text, sizeof text, "%g (%lld-%lld)%s", cost.median, static_cast<long long>(cost.least),
                  static_cast<long long>(cost.greatest), cost.unstable ? "*" : "");
    return text;
}

// "-" is for a row that has no picture by its kind, "ERROR" for one that should have it and does
// not. The share is printed in percent: 0.5 gives "50.000 %".
std::string white_cell(const generator_report& line)
{
    if (!has_picture(*line.row))
        return "-";
    return line.picture.made ? printed("%.3f %%", 100 * line.picture.white) : "ERROR";
}

std::string sample_cell(const ent_figures& sample, double value, const char* format)
{
    if (!sample.ran)
        return sample.problem == "not run" ? "not run" : "ERROR";
    // Spelled out here because printf may add a sign to a NaN, and platforms differ in how they
    // write it.
    return std::isnan(value) ? "nan" : printed(format, value);
}

// What the last column says: the failed tests, or why a stream has no verdict.
std::string remarks(const generator_report& line)
{
    std::string text;
    // Puts "; " between parts and nothing before the first.
    auto add = [&](const std::string& part) { text += (text.empty() ? "" : "; ") + part; };
    if (!line.cost.measured)
        add("cost: " + line.cost.problem);
    if (!line.picture.made && !line.picture.problem.empty())
        add("picture: " + line.picture.problem);
    if (!line.sample.ran && line.sample.problem != "not run")
        add(line.sample.problem);
    if (line.battery_run) {
        // A stream that was merely not run gives no remark; one with an error is named by its
        // label.
        for (const auto& [label, stream] : {std::pair{"sample", &line.battery.sample}, std::pair{"full", &line.battery.full}})
            if (stream_verdict(*stream) == "ERROR")
                add(std::string(label) + ": " + stream->problem);
        // The failed tests are joined with commas first and added as one part, as in "full: no
        // output; diehard_runs, sts_monobit".
        std::string failed;
        for (const std::string& name : failed_tests(line.battery))
            failed += (failed.empty() ? "" : ", ") + name;
        if (!failed.empty())
            add(failed);
    }
    return text;
}

}  // namespace

std::string format_table(const report& whole)
{
    std::string table;
    char line[512];
    // Header and rows share this format, which keeps them aligned. The widths are minimums: a
    // longer cell is printed whole and pushes the rest of its line to the right.
    const char* const format = "%-17s %-16s %-9s %-9s %-10s %-8s %-8s %s\n";
    std::snprintf(line, sizeof line, format, "generator", "cycles", "white", "chi2 p", "serial", "sample",
                  "full", "failed tests");
    table += line;
    bool any_unstable = false;
    for (const generator_report& g : whole.generators) {
        // Remembers whether some row carries the star, so that the note below the table appears
        // only with one.
        any_unstable = any_unstable || (g.cost.measured && g.cost.unstable);
        const std::string sample_verdict = g.battery_run ? stream_verdict(g.battery.sample) : "not run";
        const std::string full_verdict = g.battery_run ? stream_verdict(g.battery.full) : "not run";
        std::snprintf(line, sizeof line, format, g.row->name, cost_cell(g.cost).c_str(), white_cell(g).c_str(),
                      sample_cell(g.sample, g.sample.chi_square_p, "%.4g").c_str(),
                      sample_cell(g.sample, g.sample.serial_correlation, "%.6f").c_str(), sample_verdict.c_str(),
                      full_verdict.c_str(), remarks(g).c_str());
        // Trailing blanks of an empty last column are noise.
        std::string text = line;
        // The newline stands last, so the character before it is tested and erased: "a  \n"
        // becomes "a \n", then "a\n".
        while (text.size() > 1 && text[text.size() - 2] == ' ')
            text.erase(text.size() - 2, 1);
        table += text;
    }
    if (any_unstable)
        table += "* unstable: the epochs spread by more than 10 % of the median\n";
    return table;
}
