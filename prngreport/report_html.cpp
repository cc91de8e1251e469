// index.html: the table with each picture beside its row, embedded as a
// data: URI so that the page stands alone.
#include <algorithm>
#include <cstdio>

#include "prngreport/picture.h"
#include "prngreport/report.h"

namespace {

// Works in one pass over the input, so the ampersands it writes are not escaped again. Both quotes
// are covered, so the result fits inside attribute values as well as in text. Other bytes, UTF-8
// included, pass unchanged.
std::string escaped(const std::string& text)
{
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c;
        }
    }
    return out;
}

// RFC 4648 base64, with padding.
std::string base64(const std::vector<uint8_t>& bytes)
{
    static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        const size_t left = bytes.size() - i;
        // Bytes missing from the last group count as zero. A single byte 0x89 gives the group
        // 0x890000, whose first two digits are i and Q; the other two places are padded, giving
        // "iQ==".
        const uint32_t group = bytes[i] << 16 | (left > 1 ? bytes[i + 1] << 8 : 0) | (left > 2 ? bytes[i + 2] : 0);
        out += digits[group >> 18 & 63];
        out += digits[group >> 12 & 63];
        out += left > 1 ? digits[group >> 6 & 63] : '=';
        out += left > 2 ? digits[group & 63] : '=';
    }
    return out;
}

// The format must take exactly one double. Text beyond 63 characters would be cut off by snprintf.
std::string printed(const char* format, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// Escapes the text itself, so callers must pass it raw or it would be escaped twice. The class
// name goes in as it is and has to be a plain literal.
std::string cell(const std::string& text, const char* css_class = nullptr)
{
    return std::string("<td") + (css_class ? std::string(" class=\"") + css_class + "\"" : "") + ">" +
           escaped(text) + "</td>";
}

// Returns two cells on either path, to keep the row in step with the header. Without a measurement
// the problem takes the place of the spread.
std::string cost_cells(const cost_figures& cost)
{
    if (!cost.measured)
        return cell("-") + cell(cost.problem);
    // Large enough for two 64-bit numbers of up to 20 characters each, the " to " and the ",
    // unstable", 54 characters in all.
    char spread[64];
    std::snprintf(spread, sizeof spread, "%lld to %lld%s", static_cast<long long>(cost.least),
                  static_cast<long long>(cost.greatest), cost.unstable ? ", unstable" : "");
    return cell(printed("%g", cost.median), "number") + cell(spread, cost.unstable ? "bad" : nullptr);
}

std::string sample_cells(const ent_figures& sample)
{
    // One wide cell stands in for the four columns from entropy to serial correlation, so the
    // battery columns stay in place.
    if (!sample.ran)
        return "<td colspan=\"4\">" + escaped(sample.problem) + "</td>";
    return cell(printed("%.6f", sample.entropy), "number") +
           cell(printed("%.2f", sample.chi_square) + " (p " + printed("%.4g", sample.chi_square_p) + ")",
                "number") +
           cell(printed("%.4f %%", sample.pi_error), "number") + cell(printed("%.6f", sample.serial_correlation), "number");
}

// The names of the stream's tests with that verdict, each once, after `lead`;
// "" for none.
std::string tests_judged(const stream_outcome& stream, const std::string& verdict, const std::string& lead)
{
    // A vector with a linear search keeps the names in the order the tests ran in the list, which
    // a sorted set would lose. A test present with several ntuples is named once.
    std::vector<std::string> names;
    for (const test_outcome& test : stream.tests)
        if (test.verdict == verdict && std::find(names.begin(), names.end(), test.test) == names.end())
            names.push_back(test.test);
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? lead : ", ") + name;
    return text;
}

std::string battery_cell(const generator_report& line, const stream_outcome& stream)
{
    // Asked first, since without a battery run the stream holds no results to judge.
    if (!line.battery_run)
        return cell("not run");
    const std::string verdict = stream_verdict(stream);
    if (verdict == "ERROR")
        return cell(stream.problem, "bad");
    // "FAILED: a, b (weak: c)", "WEAK: c", "PASSED".
    std::string text = verdict;
    if (verdict == "FAILED") {
        text += tests_judged(stream, "FAILED", ": ");
        // The lead opens a parenthesis, so the closing one is added only when some test was weak.
        const std::string weak = tests_judged(stream, "WEAK", " (weak: ");
        text += weak.empty() ? "" : weak + ")";
    } else {
        // When no test is weak this adds nothing, and a passed stream reads just "PASSED".
        text += tests_judged(stream, "WEAK", ": ");
    }
    return cell(text, verdict == "FAILED" ? "bad" : nullptr);
}

}  // namespace

// Builds the page front to back in one string. Each row must fill the header's eleven columns:
// name, picture and white, two for cost, four for ent and two for the battery.
std::string format_html(const report& whole)
{
    std::string page =
        "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
        "<title>prngreport</title>\n<style>\n"
        "body { font-family: sans-serif; margin: 2em; }\n"
        "table { border-collapse: collapse; }\n"
        "th, td { border: 1px solid #ccc; padding: 0.3em 0.6em; vertical-align: top; text-align: left; }\n"
        "td.number { text-align: right; font-variant-numeric: tabular-nums; white-space: nowrap; }\n"
        "td.bad { color: #a00; }\n"
        "img { display: block; border: 1px solid #888; image-rendering: pixelated; }\n"
        "</style>\n</head>\n<body>\n<h1>Generator report</h1>\n<p>";
    page += "Date: " + escaped(whole.date) + "<br>\nProcessor: " + escaped(whole.processor) + "<br>\n";
    page += "ent: " + escaped(whole.ent_version.empty() ? "not found on PATH" : whole.ent_version) + "<br>\n";
    page += "dieharder: " + escaped(whole.dieharder_version.empty() ? "not found on PATH" : whole.dieharder_version) +
            "<br>\n";
    page += "Battery: " + escaped(whole.battery) + "; cost over " + std::to_string(whole.epochs) +
            (whole.epochs == 1 ? " epoch" : " epochs") + "; the whole report took " + printed("%.1f", whole.seconds) + " s.</p>\n";
    // uniform_white is a fraction, so it is multiplied by 100 here, as the measured white is in
    // each row, to let the reader compare the two.
    page += "<p>Each picture is the viewer's 512 by 512 area after 8 points per pixel; a uniform "
            "generator leaves " + printed("%.3f", 100 * uniform_white) + " % of it white.</p>\n";
    page += "<table>\n<tr><th>generator</th><th>picture</th><th>white</th><th>cycles per call</th>"
            "<th>least to greatest</th><th>entropy</th><th>chi-square</th><th>pi error</th>"
            "<th>serial correlation</th><th>battery: sample</th><th>battery: full</th></tr>\n";
    for (const generator_report& line : whole.generators) {
        // The row pointer is followed without a check, so each generator in the report must have
        // one.
        page += "<tr>" + cell(line.row->name);
        // Each of the three branches adds two cells, picture and white. A picture that could not
        // be made shows its problem in red; a generator that has none by design gets a plain note.
        if (line.picture.made)
            page += "<td><img width=\"512\" height=\"512\" alt=\"" + escaped(line.row->name) +
                    "\" src=\"data:image/png;base64," + base64(line.picture.png) + "\"></td>" +
                    cell(printed("%.3f %%", 100 * line.picture.white), "number");
        else if (has_picture(*line.row))
            page += cell(line.picture.problem, "bad") + cell("-");
        else
            page += cell("no picture: the viewer does not offer it") + cell("-");
        page += cost_cells(line.cost) + sample_cells(line.sample) + battery_cell(line, line.battery.sample) +
                battery_cell(line, line.battery.full) + "</tr>\n";
    }
    page += "</table>\n</body>\n</html>\n";
    return page;
}
