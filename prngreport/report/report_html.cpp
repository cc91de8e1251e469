// index.html: the table with each picture beside its row, embedded as a
// data: URI so that the page stands alone.
#include <fmt/format.h>

#include "prngreport/columns/picture.h"
#include "prngreport/report/outputs.h"

namespace {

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
        const uint32_t group = bytes[i] << 16 | (left > 1 ? bytes[i + 1] << 8 : 0) | (left > 2 ? bytes[i + 2] : 0);
        out += digits[group >> 18 & 63];
        out += digits[group >> 12 & 63];
        out += left > 1 ? digits[group >> 6 & 63] : '=';
        out += left > 2 ? digits[group & 63] : '=';
    }
    return out;
}

std::string cell(const std::string& text, const char* css_class = nullptr)
{
    return std::string("<td") + (css_class ? std::string(" class=\"") + css_class + "\"" : "") + ">" +
           escaped(text) + "</td>";
}

std::string cost_cells(const cost_figures& cost)
{
    if (!cost.measured)
        return cell("-") + cell(cost.problem);
    const std::string spread = fmt::format("{} to {}{}", cost.min, cost.max, cost.unstable ? ", unstable" : "");
    return cell(fmt::format("{:g}", cost.median), "number") + cell(spread, cost.unstable ? "bad" : nullptr);
}

std::string ent_cells(const ent_figures& ent)
{
    if (ent.state != ent_figures::ran)
        return "<td colspan=\"4\">" + escaped(ent.problem) + "</td>";
    return cell(fmt::format("{:.6f}", ent.entropy), "number") +
           cell(fmt::format("{:.2f} (p {:.4g})", ent.chi_square, ent.chi_square_p), "number") +
           cell(fmt::format("{:.4f} %", ent.pi_error), "number") +
           cell(fmt::format("{:.6f}", ent.serial_correlation), "number");
}

// The names of the stream's tests judged so after `lead`; "" for none.
std::string tests_judged(const stream_outcome& stream, verdict judged, const std::string& lead)
{
    const std::vector<std::string> names = tests_judged(stream, judged);
    return names.empty() ? "" : lead + fmt::format("{}", fmt::join(names, ", "));
}

std::string battery_cell(const stream_outcome& stream)
{
    if (stream.judged == verdict::not_run)
        return cell(verdict_name(stream.judged));
    if (stream.judged == verdict::error)
        return cell(stream.problem, "bad");
    // "FAILED: a, b (weak: c)", "WEAK: c", "PASSED".
    std::string text = verdict_name(stream.judged);
    if (stream.judged == verdict::failed) {
        text += tests_judged(stream, verdict::failed, ": ");
        const std::string weak = tests_judged(stream, verdict::suspect, " (suspect: ");
        text += weak.empty() ? "" : weak + ")";
    } else {
        text += tests_judged(stream, verdict::suspect, ": ");
    }
    return cell(text, stream.judged == verdict::failed ? "bad" : nullptr);
}

}  // namespace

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
    for (const std::string& problem : whole.problems)
        page += "Problem: " + escaped(problem) + "<br>\n";
    page += fmt::format("Battery: {}; cost over {} {}; the whole report took {:.1f} s.</p>\n",
                        battery_choice_name(whole.battery), whole.epochs, whole.epochs == 1 ? "epoch" : "epochs",
                        whole.seconds);
    page += fmt::format("<p>Each picture is the viewer's {0} by {0} area after {1} points per pixel; a uniform "
                        "generator leaves {2:.3f} % of it white.</p>\n",
                        picture_side, picture_density, 100 * uniform_white);
    page += "<table>\n<tr><th>generator</th><th>picture</th><th>white</th><th>cycles per call</th>"
            "<th>least to greatest</th><th>entropy</th><th>chi-square</th><th>pi error</th>"
            "<th>serial correlation</th><th>battery: sample</th><th>battery: full</th></tr>\n";
    for (const generator_report& line : whole.generators) {
        page += "<tr>" + cell(line.name);
        if (line.picture.made)
            page += fmt::format("<td><img width=\"{0}\" height=\"{0}\" alt=\"{1}\" src=\"data:image/png;base64,{2}\">"
                                "</td>",
                                picture_side, escaped(line.name), base64(line.picture.png)) +
                    cell(fmt::format("{:.3f} %", 100 * line.picture.white), "number");
        else if (has_picture(line))
            page += cell(line.picture.problem, "bad") + cell("-");
        else
            page += cell("no picture: the viewer does not offer it") + cell("-");
        page += cost_cells(line.cost) + ent_cells(line.ent) + battery_cell(line.battery.sample) +
                battery_cell(line.battery.full) + "</tr>\n";
    }
    page += "</table>\n</body>\n</html>\n";
    return page;
}
