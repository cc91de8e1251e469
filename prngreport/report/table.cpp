// The text table: a line per generator under one header line, its verdict
// first, at most 80 columns wide (a stream's name too long for its column
// on a line of its own above it); below the line of a generator that is not
// PASSED one line of why, in words; last a line that counts the verdicts,
// so that the suite's eleven fit a terminal of 80 by 30. In detail, below
// each generator's line all it needs said: what each engine found on each
// stream, its errors, a flagged statistic. No line is wider than 80
// columns, and no verdict word is ever cut. On a terminal the verdicts are
// in colour.
#include <algorithm>
#include <cmath>
#include <fmt/format.h>

#include "prngreport/columns/cost.h"
#include "prngreport/columns/picture.h"
#include "prngreport/model/verdicts.h"
#include "prngreport/report/finding_words.h"
#include "prngreport/report/outputs.h"

namespace {

constexpr size_t width = 80;

constexpr size_t name_width = 16;
constexpr size_t cost_width = 6;
constexpr size_t rate_width = 5;
constexpr size_t figure_width = 7;
// An engine's findings said in the table, the most extreme first; the page
// and report.json have them all.
constexpr size_t findings_shown = 3;

// SGR colours: red, yellow, green; ERROR in the page's violet.
const char* colour_of(verdict judged)
{
    switch (judged) {
    case verdict::failed: return "\x1b[31m";
    case verdict::suspect: return "\x1b[33m";
    case verdict::passed: return "\x1b[32m";
    case verdict::error: return "\x1b[35m";
    case verdict::not_run:
    case verdict::incomplete: break;
    }
    return nullptr;
}

std::string painted(const std::string& text, verdict judged, bool colour)
{
    const char* code = colour ? colour_of(judged) : nullptr;
    return code == nullptr ? text : code + text + "\x1b[0m";
}

// A cell of a line: its text, and the verdict it says, if any.
struct cell {
    std::string text;
    std::optional<verdict> judged = std::nullopt;
};

cell verdict_cell(verdict judged, const std::optional<uint64_t>& fails_at = std::nullopt,
                  const std::optional<uint64_t>& tested_to = std::nullopt)
{
    return {verdict_text(judged, fails_at, tested_to), judged};
}

// The median with a star for an unstable cost; "-" when not measured.
std::string cost_cell(const cost_figures& cost)
{
    return cost.measured ? fmt::format("{:g}{}", cost.median, cost.unstable ? "*" : "") : "-";
}

// "12 (11-13)", a star for an unstable row.
std::string cost_text(const cost_figures& cost)
{
    return fmt::format("{:g} ({}-{}){}", cost.median, cost.min, cost.max, cost.unstable ? "*" : "");
}

// The median rate in whole MB/s; "-" when not measured.
std::string rate_cell(const rate_figures& rate)
{
    return rate.measured ? fmt::format("{:.0f}", rate.median) : "-";
}

std::string ent_cell(const ent_figures& ent, double value, const char* format)
{
    if (ent.state == ent_figures::not_run)
        return "not run";
    if (ent.state == ent_figures::failed)
        return "ERROR";
    return std::isnan(value) ? "undef" : fmt::format(fmt::runtime(format), value);
}

// The cells in their columns: the verdict's as wide as the widest, the
// last unpadded.
std::string table_line(const std::vector<cell>& cells, size_t verdict_width, bool colour)
{
    const size_t widths[] = {verdict_width, name_width,   cost_width,   rate_width,
                             figure_width,  figure_width, figure_width, 0};
    const bool right[] = {false, false, true, true, false, false, false, false};
    std::string line;
    for (size_t i = 0; i < cells.size(); ++i) {
        const std::string pad(cells[i].text.size() < widths[i] ? widths[i] - cells[i].text.size() : 0, ' ');
        const std::string text = cells[i].judged ? painted(cells[i].text, *cells[i].judged, colour) : cells[i].text;
        line += (i > 0 ? " " : "") + (right[i] ? pad + text : text + pad);
    }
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

// An engine's findings, the first few of them, one after another.
std::string findings_text(const std::vector<std::string>& findings)
{
    std::string text;
    for (size_t i = 0; i < findings.size() && i < findings_shown; ++i)
        text += (i > 0 ? "; " : "") + findings[i];
    if (findings.size() > findings_shown)
        text += fmt::format("; and {} more", findings.size() - findings_shown);
    return text;
}

// "z -10.3 at 4096x4096 FAILED": a white count with its verdict, once judged.
std::string white_text(const white_count& count, int32_t side)
{
    return fmt::format("z {:+.1f} at {}x{}{}", count.z, side, side,
                       count.judged == verdict::not_run ? "" : std::string(" ") + verdict_name(count.judged));
}

// What the stream's engines found: each one's failure, suspicion or error.
std::string stream_details(const std::string& label, const stream_outcome& stream)
{
    std::string text;
    if (!stream.same_as.empty())
        text += wrapped(label + ":", words_of("the same stream as " + stream.same_as), false);
    for (const engine_result& result : stream.engines) {
        const std::string lead = label + " " + result.engine + " " +
                                 verdict_text(result.judged, result.fails_at, length_tested(result)) + ":";
        if (result.judged == verdict::error || result.judged == verdict::incomplete)
            text += wrapped(lead, words_of(result.problem), false);
        // Tests' names are short: every one is said.
        else if (statistic_flagged(result.judged) && result.by_test)
            text += wrapped(lead, result.findings);
        else if (statistic_flagged(result.judged))
            text += wrapped(lead, words_of(findings_text(result.findings)), false);
        // What a file is too short for: the engine, or some of its tests.
        if (result.judged == verdict::not_run && !result.too_short.empty())
            text += wrapped(lead, words_of(result.too_short), false);
        else if (!result.too_short.empty())
            text += wrapped(label + " " + result.engine + ":", words_of(result.too_short), false);
    }
    // A result drawn past the generator's cycle says so.
    std::vector<std::string> past;
    for (const engine_result& result : stream.engines)
        for (const test_outcome& test : result.tests)
            if (test.periods_drawn > 1 && test.line == 0)
                past.push_back(fmt::format("{} {:.1f}", test.test, test.periods_drawn));
    if (!past.empty() && stream.same_as.empty())
        text += wrapped(label + " periods drawn:", past);
    return text;
}

// The lines below a generator's line.
std::string details(const generator_report& generator)
{
    std::string text;
    if (!generator.seeds.empty())
        text += wrapped("seeds interleaved:", words_of(generator.seeds), false);
    if (!generator.cost.measured && !generator.cost.problem.empty())
        text += wrapped("cost:", words_of(generator.cost.problem), false);
    if (generator.cost.measured && generator.cost.unstable)
        text += wrapped("cycles:", {cost_text(generator.cost)}, false);
    if (!generator.rate.measured && !generator.rate.problem.empty())
        text += wrapped("rate:", words_of(generator.rate.problem), false);
    if (!generator.picture.made && !generator.picture.problem.empty())
        text += wrapped("picture:", words_of(generator.picture.problem), false);
    if (generator.ent.state == ent_figures::failed ||
        (!generator.file.empty() && generator.ent.problem != "not run" && generator.ent.state == ent_figures::not_run))
        text += wrapped("sample figures:", words_of(generator.ent.problem), false);
    const white_count& small = generator.picture.count;
    const white_count& large = generator.picture.large;
    if (generator.picture.made && (white_count_flagged(small) || white_count_flagged(large))) {
        const bool judged = small.judged != verdict::not_run || large.judged != verdict::not_run;
        text += wrapped("white:",
                        words_of(white_text(small, picture_side) + ", " + white_text(large, large_side) +
                                 (judged ? "" : fmt::format(" (|z| > {:g} is flagged)", white_z_flag))),
                        false);
    }
    if (generator.ent.state == ent_figures::ran) {
        std::vector<std::string> flagged;
        // Its p is in its column: the verdict alone, judged by its q.
        if (statistic_flagged(generator.ent.chi_square_judged))
            flagged.push_back(fmt::format("chi2 {}", verdict_name(generator.ent.chi_square_judged)));
        if (std::isnan(generator.ent.serial_correlation))
            flagged.push_back("serial correlation undefined (every byte the same)");
        else if (statistic_flagged(generator.ent.serial_judged))
            flagged.push_back(fmt::format("serial z {:+.1f} {}",
                                          generator.ent.serial_correlation / generator.ent.serial_error,
                                          verdict_name(generator.ent.serial_judged)));
        if (!flagged.empty())
            text += wrapped("sample figures:", flagged);
    }
    const char* labels[] = {"sample", "full"};
    const std::vector<const stream_outcome*> streams = streams_of(generator);
    for (size_t i = 0; i < streams.size(); ++i)
        text += stream_details(labels[i], *streams[i]);
    return text;
}

// The text cut at a blank to at most `room` columns, " ..." after it (a
// word longer than that cut within).
std::string cut_to(const std::string& text, size_t room)
{
    if (text.size() <= room)
        return text;
    const size_t blank = text.rfind(' ', room - 4);
    return text.substr(0, blank == std::string::npos || blank == 0 ? room - 4 : blank) + " ...";
}

// The one line of why: `found`, of the stream `form`, said.
std::string why_line(const generator_report& generator, const engine_result* found, size_t form)
{
    if (found == nullptr)
        return "";
    // A user's stream has the one: its name is enough.
    const std::string where = (generator.row ? std::string(form == 0 ? "sample " : "full ") : "") + found->engine;
    if (!statistic_flagged(found->judged))
        return "  " + cut_to(where + " " + verdict_name(found->judged) + ": " + found->problem, width - 2) + "\n";
    if (found->findings.empty())
        return "  " + where + " " + verdict_text(found->judged, found->fails_at, length_tested(*found)) + "\n";
    const std::string said = words_of_finding(found->engine, found->findings.front()).said;
    const std::string whole = said + " (" + where + ")";
    return "  " + (whole.size() <= width - 2 ? whole : cut_to(said, width - 2)) + "\n";
}

// A line for each part of the row that failed but `said`, its problem cut
// to the width: whatever makes the exit code 1 is named in the table too.
std::string failed_parts(const generator_report& generator, const engine_result* said)
{
    std::vector<std::string> parts;
    if (!generator.cost.measured && !generator.cost.problem.empty())
        parts.push_back("cost: " + generator.cost.problem);
    if (!generator.rate.measured && !generator.rate.problem.empty())
        parts.push_back("rate: " + generator.rate.problem);
    if (!generator.picture.made && !generator.picture.problem.empty() && !generator.picture.too_short)
        parts.push_back("picture: " + generator.picture.problem);
    if (generator.ent.state == ent_figures::failed)
        parts.push_back("sample figures: " + generator.ent.problem);
    const std::vector<const stream_outcome*> streams = streams_of(generator);
    for (size_t i = 0; i < streams.size(); ++i)
        for (const engine_result& result : streams[i]->engines)
            if (&result != said && (result.judged == verdict::error || result.judged == verdict::incomplete))
                parts.push_back((generator.row ? std::string(i == 0 ? "sample " : "full ") : "") + result.engine + " " +
                                verdict_name(result.judged) + ": " + result.problem);
    std::string text;
    for (const std::string& part : parts)
        text += "  " + cut_to(part, width - 2) + "\n";
    return text;
}

// Why a generator of a file is not run: the first of its engines that the
// file is too short for, and what it needs.
std::string too_short_line(const generator_report& generator)
{
    if (generator.judged != verdict::not_run)
        return "";
    const std::vector<const stream_outcome*> streams = streams_of(generator);
    for (size_t i = 0; i < streams.size(); ++i)
        for (const engine_result& result : streams[i]->engines)
            if (result.judged == verdict::not_run && !result.too_short.empty())
                return "  " +
                       cut_to((generator.row ? std::string(i == 0 ? "sample " : "full ") : "") + result.engine +
                                  " not run: " + result.too_short,
                              width - 2) +
                       "\n";
    return "";
}

// The one line of why below a generator that is not PASSED: what the
// engine that decides its verdict found first, in words, with the stream
// and the engine where there is room; for an ERROR, its problem. Then a
// line for each other part that failed.
std::string why_lines(const generator_report& generator)
{
    size_t form = 0;
    const engine_result* found = deciding_result(generator, &form);
    return why_line(generator, found, form) + too_short_line(generator) + failed_parts(generator, found);
}

// "7 FAILED, 4 PASSED of 11 generators": the verdicts that occur, worst
// first.
std::string count_line(const std::vector<generator_report>& generators, bool colour)
{
    std::vector<std::string> counts;
    for (const verdict judged :
         {verdict::failed, verdict::error, verdict::incomplete, verdict::suspect, verdict::passed, verdict::not_run}) {
        const auto count = std::count_if(generators.begin(), generators.end(),
                                         [&](const generator_report& generator) { return generator.judged == judged; });
        if (count > 0)
            counts.push_back(painted(fmt::format("{} {}", count, verdict_name(judged)), judged, colour));
    }
    return fmt::format("{} of {} {}\n", fmt::join(counts, ", "), generators.size(),
                       generators.size() == 1 ? "generator" : "generators");
}

// "reused: 3 results kept here by earlier runs, from 2027-01-03T06:40:11Z
// to 2027-01-03T06:52:00Z (2 of a --stream's command, their bytes read
// again and found the same)": where a run that resumed took its results.
std::string reused_line(const std::vector<reused_result>& reused)
{
    if (reused.empty())
        return "";
    std::string first = reused.front().kept_at, last = first;
    size_t checked = 0;
    for (const reused_result& each : reused) {
        first = std::min(first, each.kept_at);
        last = std::max(last, each.kept_at);
        checked += each.bytes_checked ? 1 : 0;
    }
    std::string line = reused.size() == 1
                           ? "1 result kept here by an earlier run, of " + first
                           : fmt::format("{} results kept here by earlier runs, {}", reused.size(),
                                         first == last ? "of " + first : "from " + first + " to " + last);
    if (checked == 1)
        line += " (1 of a --stream's command, its bytes read again and found the same)";
    else if (checked > 1)
        line += fmt::format(" ({} of a --stream's command, their bytes read again and found the same)", checked);
    // Within the table's width, as its other lines are.
    return wrapped("reused:", words_of(line), false).substr(2);
}

}  // namespace

std::string format_table(const report& whole, bool colour, bool detail)
{
    size_t verdict_width = std::string_view("verdict").size();
    for (const generator_report& g : whole.generators)
        verdict_width = std::max(verdict_width, verdict_text(g.judged, g.fails_at, g.tested_to).size());
    std::string table =
        table_line({{"verdict"}, {"generator"}, {"cycles"}, {"MB/s"}, {"chi2 p"}, {"serial"}, {"sample"}, {"full"}},
                   verdict_width, false);
    bool any_unstable = false;
    for (const generator_report& g : whole.generators) {
        any_unstable = any_unstable || (g.cost.measured && g.cost.unstable);
        const bool long_name = g.name.size() > name_width;
        if (long_name)
            table += g.name + "\n";
        table += table_line({verdict_cell(g.judged, g.fails_at, g.tested_to),
                             {long_name ? "" : g.name},
                             {cost_cell(g.cost)},
                             {rate_cell(g.rate)},
                             {ent_cell(g.ent, g.ent.chi_square_p, "{:.2g}")},
                             {ent_cell(g.ent, g.ent.serial_correlation, "{:+.4f}")},
                             verdict_cell(g.streams.sample.overall),
                             g.row ? verdict_cell(g.streams.full.overall) : cell{"-"}},
                            verdict_width, colour) +
                 (detail ? details(g) : why_lines(g));
    }
    if (any_unstable)
        table += "* unstable: " + unstable_rule() + "\n";
    return table + count_line(whole.generators, colour) + reused_line(whole.reused);
}

std::string picture_file(const std::string& name)
{
    return name + ".png";
}

std::string spectrum_file(const std::string& name)
{
    return name + ".spectrum.png";
}

uint64_t output_size_bound(const std::vector<generator_report>& generators, battery_choice choice)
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
    for (const generator_report& generator : generators)
        bound += row_rest + 2 * results_per_stream * result + (has_picture(generator) ? picture + picture_on_page : 0);
    return bound;
}
