/*
 * Runs the ent program over a block of bytes and turns its comma-separated output into the
 * report's figures. run_ent pipes the bytes in and passes the text to parse_ent_terse only when
 * the run was neither stopped nor ended badly, so a cut-off output is not parsed. The parser fills
 * its figures after the field count, the byte count and the chi-square have passed their checks,
 * and both functions report trouble through failed(), which sets state and problem together.
 * ent_version runs the same program for its usage text instead.
 */
#include "prngreport/columns/ent.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <numbers>
#include <sstream>
#include <vector>

#include "prngreport/columns/chi_square.h"
#include "prngreport/process/pipeline.h"

namespace {

// An empty last field is dropped, because getline finds nothing after the final separator: "1,2,"
// gives two fields and "" gives none. Callers must therefore check the count before they index.
std::vector<std::string> split(const std::string& line, char separator)
{
    std::vector<std::string> fields;
    std::string field;
    std::istringstream in(line);
    while (std::getline(in, field, separator))
        fields.push_back(field);
    return fields;
}

// A whole field as a number; ent writes "nan" or "-nan" where a figure is
// undefined, which reads as NaN.
bool read_number(const std::string& field, double& value)
{
    char* end = nullptr;
    value = std::strtod(field.c_str(), &end);
    // strtod stops at the first character it cannot use, so "12x" leaves end short of the field's
    // end and is refused. An empty field needs its own test, since there end already equals the
    // end.
    return !field.empty() && end == field.c_str() + field.size();
}

ent_figures failed(const std::string& why)
{
    ent_figures figures;
    figures.state = ent_figures::failed;
    figures.problem = "ent failed: " + why;
    return figures;
}

}  // namespace

ent_figures parse_ent_terse(const std::string& output, uint64_t expected_bytes)
{
    std::istringstream in(output);
    std::string line;
    bool header = false;
    while (std::getline(in, line)) {
        // A carriage return left by a CRLF line end would stick to the last field, so that neither
        // the header's last name nor the last figure would be recognised.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const std::vector<std::string> fields = split(line, ',');
        if (fields.size() == 7 && fields[0] == "0" && fields[1] == "File-bytes" && fields[2] == "Entropy" &&
            fields[3] == "Chi-square" && fields[4] == "Mean" && fields[5] == "Monte-Carlo-Pi" &&
            fields[6] == "Serial-Correlation") {
            header = true;
            continue;
        }
        // Whatever comes before the header is skipped, even a line starting with "1"; after it,
        // the first line whose first field is "1" decides the result.
        if (!header || fields.empty() || fields[0] != "1")
            continue;
        if (fields.size() != 7)
            return failed("its figures line has " + std::to_string(fields.size()) + " fields, not 7");
        double values[6];
        for (int i = 0; i < 6; ++i)
            if (!read_number(fields[i + 1], values[i]))
                return failed("unreadable figure \"" + fields[i + 1] + "\"");
        // A count that differs means ent did not see the whole sample, so its figures would
        // describe other data. The comparison as doubles is exact up to 2^53 bytes.
        if (values[0] != static_cast<double>(expected_bytes))
            return failed("it counted " + fields[1] + " bytes of " + std::to_string(expected_bytes));
        // The one figure the report tests: without it there is no p-value,
        // and a NaN would read as the best fit there is.
        if (!std::isfinite(values[2]) || values[2] < 0)
            return failed("chi-square \"" + fields[3] + "\" gives no p-value");
        ent_figures figures;
        figures.state = ent_figures::ran;
        figures.problem.clear();
        figures.entropy = values[1];
        figures.chi_square = values[2];
        // ent counts 256 byte values, which leaves 255 degrees of freedom.
        figures.chi_square_p = chi_square_p(values[2], 255);
        figures.chi_square_q = two_sided(figures.chi_square_p);
        figures.mean = values[3];
        figures.monte_carlo_pi = values[4];
        // The error is a percentage of pi: an estimate of 3.2 gives about 1.86.
        figures.pi_error = 100 * std::fabs(values[4] - std::numbers::pi) / std::numbers::pi;
        // ent's marker for a correlation it cannot work out, every byte
        // the same: undefined, never a figure.
        constexpr double undefined_marker = -100000;
        figures.serial_correlation =
            values[5] == undefined_marker ? std::numeric_limits<double>::quiet_NaN() : values[5];
        // For independent bytes the correlation scatters around 0 by about 1/sqrt(n): 1,000,000
        // bytes give 0.001.
        figures.serial_error = 1 / std::sqrt(values[0]);
        return figures;
    }
    return failed(header ? "no figures line after its header" : "no CSV header in its output");
}

ent_figures run_ent(const std::string& ent, const uint8_t* bytes, size_t size, double seconds)
{
    const pipeline_run run =
        run_pipeline({{{ent, "-t"}, false}}, {reinterpret_cast<const char*>(bytes), size}, {seconds});
    if (!run.stopped.empty())
        return failed(run.stopped);
    if (!exited_cleanly(run.children[0]))
        return failed(describe_ending(run.children[0]));
    return parse_ent_terse(run.output, size);
}

std::string ent_version(const std::string& ent, double seconds, std::string& why)
{
    const pipeline_run run = run_pipeline({{{ent, "-u"}, false}}, {}, {seconds});
    // How the program exited is not asked here: only a run that was stopped gives up, and
    // otherwise `why` ends up empty.
    why = run.stopped;
    if (!run.stopped.empty())
        return "";
    std::istringstream in(run.output);
    std::string line, last;
    while (std::getline(in, line)) {
        const size_t start = line.find_first_not_of(" \t\r");
        // Blank lines leave `last` alone, so empty lines after the date do not erase it. For "  ab
        // \r" start is 2 and the last kept character is at 3, which gives "ab".
        if (start != std::string::npos)
            last = line.substr(start, line.find_last_not_of(" \t\r") + 1 - start);
    }
    return last;
}
