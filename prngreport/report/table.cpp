// The text table: a line per generator under one header line, at most 79
// columns wide (a stream's name too long for its column on a line of its own
// above it), and below a generator's line what it needs said: its failed and
// suspect tests stream by stream, its errors, a flagged white count. No line
// is wider than 80 columns, and no verdict word is ever cut.
#include <algorithm>
#include <cmath>
#include <fmt/format.h>

#include "prngreport/columns/cost.h"
#include "prngreport/columns/picture.h"
#include "prngreport/report/outputs.h"

namespace {

constexpr size_t width = 80;

constexpr size_t name_width = 16;
constexpr size_t cost_width = 11;

// "12 (11-13)", a star for an unstable row; "-" when not measured. A range
// too wide for the column is said below the line.
std::string cost_text(const cost_figures& cost)
{
    return fmt::format("{:g} ({}-{}){}", cost.median, cost.min, cost.max, cost.unstable ? "*" : "");
}

std::string cost_cell(const cost_figures& cost)
{
    if (!cost.measured)
        return "-";
    const std::string text = cost_text(cost);
    return text.size() <= cost_width ? text : fmt::format("{:g}{}", cost.median, cost.unstable ? "*" : "");
}

// The median rate in whole MB/s; "-" when not measured.
std::string rate_cell(const rate_figures& rate)
{
    return rate.measured ? fmt::format("{:.0f}", rate.median) : "-";
}

std::string white_cell(const generator_report& line)
{
    if (!has_picture(line))
        return "-";
    return line.picture.made ? fmt::format("{:.3f} %", 100 * line.picture.white) : "ERROR";
}

std::string ent_cell(const ent_figures& ent, double value, const char* format)
{
    if (ent.state == ent_figures::not_run)
        return "not run";
    if (ent.state == ent_figures::failed)
        return "ERROR";
    return std::isnan(value) ? "nan" : fmt::format(fmt::runtime(format), value);
}

std::string table_line(std::string_view generator, std::string_view cycles, std::string_view rate,
                       std::string_view white, std::string_view chi_p, std::string_view serial,
                       std::string_view sample, std::string_view full)
{
    std::string line = fmt::format("{:<{}} {:<{}} {:>5} {:<8} {:<9} {:<9} {:<7} {}", generator, name_width, cycles,
                                   cost_width, rate, white, chi_p, serial, sample, full);
    line.erase(line.find_last_not_of(' ') + 1);
    return line + "\n";
}

// `lead` then `words` (a list joined by ", ", or a text's words by " ") as
// indented lines of at most `width` columns: the first indented by two, the
// rest by four. A word longer than a line has one of its own.
std::string wrapped(const std::string& lead, const std::vector<std::string>& words, bool list = true)
{
    std::string text, line = "  " + lead;
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string word = words[i] + (list && i + 1 < words.size() ? "," : "");
        if (line.size() + 1 + word.size() > width && line.find_first_not_of(' ') < line.size()) {
            text += line + "\n";
            line = "    " + word;
        } else {
            line += (line.back() == ' ' ? "" : " ") + word;
        }
    }
    return text + line + "\n";
}

// A text cut into words at its blanks, for wrapped().
std::vector<std::string> words_of(const std::string& text)
{
    std::vector<std::string> words;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = std::min(text.find(' ', start), text.size());
        if (end > start)
            words.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return words;
}

// The lines below a generator's line.
std::string details(const generator_report& line)
{
    std::string text;
    if (!line.cost.measured && !line.cost.problem.empty())
        text += wrapped("cost:", words_of(line.cost.problem), false);
    if (line.cost.measured && cost_text(line.cost).size() > cost_width)
        text += wrapped("cycles:", {cost_text(line.cost)}, false);
    if (!line.rate.measured && !line.rate.problem.empty())
        text += wrapped("rate:", words_of(line.rate.problem), false);
    if (!line.picture.made && !line.picture.problem.empty())
        text += wrapped("picture:", words_of(line.picture.problem), false);
    if (line.ent.state == ent_figures::failed)
        text += wrapped("sample figures:", words_of(line.ent.problem), false);
    if (line.picture.made &&
        (white_count_flagged(line.picture.count) || white_count_flagged(line.picture.large)))
        text += wrapped("white:",
                        words_of(fmt::format("z {:+.1f} at {}x{}, z {:+.1f} at {}x{} (|z| > {:g} is flagged)",
                                             line.picture.count.z, picture_side, picture_side, line.picture.large.z,
                                             large_side, large_side, white_z_flag)),
                        false);
    for (const auto& [label, stream] : {std::pair{"sample", &line.battery.sample}, std::pair{"full", &line.battery.full}}) {
        if (!stream->same_as.empty())
            text += wrapped(std::string(label) + ":", words_of("the same stream as " + stream->same_as), false);
        if (stream->judged == verdict::error || stream->judged == verdict::incomplete)
            text += wrapped(std::string(label) + " " + verdict_name(stream->judged) + ":", words_of(stream->problem),
                            false);
        for (const verdict judged : {verdict::failed, verdict::suspect}) {
            const std::vector<std::string> names = tests_judged(*stream, judged);
            if (!names.empty())
                text += wrapped(std::string(label) + " " + verdict_name(judged) + ":", names);
        }
        // A result drawn past the generator's cycle says so.
        std::vector<std::string> past;
        for (const test_outcome& test : stream->tests)
            if (test.periods_drawn > 1 && test.line == 0)
                past.push_back(fmt::format("{} {:.1f}", test.test, test.periods_drawn));
        if (!past.empty() && stream->same_as.empty())
            text += wrapped(std::string(label) + " periods drawn:", past);
    }
    return text;
}

}  // namespace

std::string format_table(const report& whole)
{
    std::string table = table_line("generator", "cycles", "MB/s", "white", "chi2 p", "serial", "sample", "full");
    bool any_unstable = false;
    for (const generator_report& g : whole.generators) {
        any_unstable = any_unstable || (g.cost.measured && g.cost.unstable);
        const bool long_name = g.name.size() > name_width;
        if (long_name)
            table += g.name + "\n";
        table += table_line(long_name ? "" : g.name, cost_cell(g.cost), rate_cell(g.rate), white_cell(g), ent_cell(g.ent, g.ent.chi_square_p, "{:.4g}"),
                            ent_cell(g.ent, g.ent.serial_correlation, "{:.6f}"), verdict_name(g.battery.sample.judged),
                            g.row ? verdict_name(g.battery.full.judged) : "-") +
                 details(g);
    }
    if (any_unstable)
        table += "* unstable: " + unstable_rule() + "\n";
    return table;
}

std::string picture_file(const std::string& name)
{
    return name + ".png";
}

std::string spectrum_file(const std::string& name)
{
    return name + ".spectrum.png";
}

uint64_t output_size_bound(const std::vector<generator_report>& lines, battery_choice choice)
{
    // A 1-bit 512 by 512 picture is 32 KiB of pixels, an 8-bit 256 by 256
    // spectrum 64 KiB, each stored whole at worst; the page holds them again
    // in base64. Each test's result, with its
    // re-run, takes some 500 bytes of JSON and 300 of the page; a stream
    // gives a dozen in the brief battery and a few hundred in the full one. The rest of a row, its
    // error texts included, stays within a few KiB.
    constexpr uint64_t picture = 112 << 10, picture_on_page = 152 << 10, row_rest = 8 << 10, result = 1 << 10;
    const uint64_t results_per_stream = choice == battery_choice::full ? 512 : choice == battery_choice::brief ? 32 : 0;
    uint64_t bound = 16 << 10;
    for (const generator_report& line : lines)
        bound += row_rest + 2 * results_per_stream * result + (has_picture(line) ? picture + picture_on_page : 0);
    return bound;
}
