// The text table: a line per generator under one header line.
#include <algorithm>
#include <cmath>
#include <fmt/format.h>

#include "prngreport/columns/cost.h"
#include "prngreport/columns/picture.h"
#include "prngreport/report/outputs.h"

namespace {

// "12 (11-13)", a star for an unstable row; "-" when not measured.
std::string cost_cell(const cost_figures& cost)
{
    if (!cost.measured)
        return "-";
    return fmt::format("{:g} ({}-{}){}", cost.median, cost.min, cost.max, cost.unstable ? "*" : "");
}

std::string white_cell(const generator_report& line)
{
    if (!has_picture(*line.row))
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

std::string joined(const std::vector<std::string>& names)
{
    return fmt::format("{}", fmt::join(names, ", "));
}

// What the last column says: the failed tests of both streams, each once,
// or why a part has no figure.
std::string remarks(const generator_report& line)
{
    std::vector<std::string> parts;
    if (!line.cost.measured)
        parts.push_back("cost: " + line.cost.problem);
    if (!line.picture.made && !line.picture.problem.empty())
        parts.push_back("picture: " + line.picture.problem);
    if (line.ent.state == ent_figures::failed)
        parts.push_back(line.ent.problem);
    std::vector<std::string> failed;
    for (const auto& [label, stream] : {std::pair{"sample", &line.battery.sample}, std::pair{"full", &line.battery.full}}) {
        if (stream->judged == verdict::error)
            parts.push_back(std::string(label) + ": " + stream->problem);
        for (const std::string& name : tests_judged(*stream, verdict::failed))
            if (std::find(failed.begin(), failed.end(), name) == failed.end())
                failed.push_back(name);
    }
    if (!failed.empty())
        parts.push_back(joined(failed));
    return fmt::format("{}", fmt::join(parts, "; "));
}

std::string table_line(std::string_view generator, std::string_view cycles, std::string_view white,
                       std::string_view chi_p, std::string_view serial, std::string_view sample,
                       std::string_view full, std::string_view remarks)
{
    std::string line =
        fmt::format("{:<17} {:<16} {:<9} {:<9} {:<10} {:<8} {:<8} {}", generator, cycles, white, chi_p, serial, sample,
                    full, remarks);
    // Trailing blanks of an empty last column are noise.
    line.erase(line.find_last_not_of(' ') + 1);
    return line + "\n";
}

}  // namespace

std::string format_table(const report& whole)
{
    std::string table =
        table_line("generator", "cycles", "white", "chi2 p", "serial", "sample", "full", "failed tests");
    bool any_unstable = false;
    for (const generator_report& g : whole.generators) {
        any_unstable = any_unstable || (g.cost.measured && g.cost.unstable);
        table += table_line(g.row->name, cost_cell(g.cost), white_cell(g), ent_cell(g.ent, g.ent.chi_square_p, "{:.4g}"),
                            ent_cell(g.ent, g.ent.serial_correlation, "{:.6f}"), verdict_name(g.battery.sample.judged),
                            verdict_name(g.battery.full.judged), remarks(g));
    }
    if (any_unstable)
        table += fmt::format("* unstable: the epochs spread by more than {:g} % of the median\n", 100 * unstable_spread);
    return table;
}

std::string picture_file(const generator_row& row)
{
    return std::string(row.name) + ".png";
}

uint64_t output_size_bound(const std::vector<const generator_row*>& rows, battery_choice choice)
{
    // A 1-bit 512 by 512 picture is 32 KiB of pixels, stored whole at worst;
    // the page holds it again in base64. Each test's result takes some 120
    // bytes of JSON and 40 of the page; a stream gives a dozen in the brief
    // battery and a few hundred in the full one. The rest of a row, its
    // error texts included, stays within a few KiB.
    constexpr uint64_t picture = 40 << 10, picture_on_page = 56 << 10, row_rest = 8 << 10, result = 512;
    const uint64_t results_per_stream = choice == battery_choice::full ? 512 : choice == battery_choice::brief ? 32 : 0;
    uint64_t bound = 16 << 10;
    for (const generator_row* row : rows)
        bound += row_rest + 2 * results_per_stream * result + (has_picture(*row) ? picture + picture_on_page : 0);
    return bound;
}
