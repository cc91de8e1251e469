// prngreport: every column of the report on the generators, each from their
// state at load.
//
// This process never draws from a generator. The cost is timed in one child
// and each picture and each sample in another, every child forked from this
// untouched process, so each starts from the state at load (crt_rand's,
// which lives in the C runtime, and csp_rand's empty pool included) and no
// state has to be saved or restored. The battery's children are programs of
// their own, which start from the state at load anyway.
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <sched.h>
#include <string>

#include "generators/output_forms.h"
#include "platform/error_output.h"
#include "platform/whole_file.h"
#include "prngreport/battery.h"
#include "prngreport/cost.h"
#include "prngreport/ent.h"
#include "prngreport/find_program.h"
#include "prngreport/load_state_draws.h"
#include "prngreport/options.h"
#include "prngreport/output_directory.h"
#include "prngreport/picture.h"
#include "prngreport/report.h"

namespace {

void say(const std::string& text)
{
    write_error_line(("prngreport: " + text).c_str());
}

unsigned processors_available()
{
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
        return static_cast<unsigned>(CPU_COUNT(&set));
    return 1;
}

std::string processor_name()
{
    std::ifstream cpuinfo("/proc/cpuinfo");
    std::string line;
    while (std::getline(cpuinfo, line))
        if (line.rfind("model name", 0) == 0) {
            const size_t colon = line.find(':');
            if (colon != std::string::npos && colon + 2 <= line.size())
                return line.substr(colon + 2);
        }
    return "unknown";
}

std::string local_date()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[64];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S %z", &local);
    return text;
}

// Something failed rather than being left out for want of a tool.
bool has_failure(const generator_report& line)
{
    return !line.cost.measured || !line.picture.problem.empty() ||
           (!line.sample.ran && line.sample.problem != "not run") ||
           (line.battery_run &&
            (stream_verdict(line.battery.sample) == "ERROR" || stream_verdict(line.battery.full) == "ERROR"));
}

bool write_file(const std::string& path, const std::string& bytes)
{
    char reason[256];
    if (write_whole_file(path.c_str(), reinterpret_cast<const uint8_t*>(bytes.data()),
                         static_cast<uint32_t>(bytes.size()), reason, sizeof reason))
        return true;
    say(path + " not written: " + reason);
    return false;
}

bool write_output(const std::string& directory, const report& whole)
{
    bool written = true;
    for (const generator_report& line : whole.generators)
        if (line.picture.made)
            written &= write_file(directory + "/" + line.row->name + ".png",
                                  std::string(line.picture.png.begin(), line.picture.png.end()));
    written &= write_file(directory + "/report.json", format_json(whole));
    written &= write_file(directory + "/index.html", format_html(whole));
    return written;
}

}  // namespace

int main(int argc, char** argv)
{
    const parsed_command_line parsed = parse_command_line(std::vector<std::string>(argv + 1, argv + argc));
    if (parsed.outcome == parsed_command_line::help) {
        std::printf("%s\n\n%s", usage_line, help_text);
        return 0;
    }
    if (parsed.outcome == parsed_command_line::bad) {
        say(parsed.message);
        write_error_line(usage_line);
        return 2;
    }
    options chosen = parsed.chosen;
    if (chosen.jobs == 0)
        chosen.jobs = processors_available();
    if (chosen.epochs == 0)
        chosen.epochs = default_epochs;

    if (!chosen.out.empty()) {
        std::string reason;
        if (!prepare_output_directory(chosen.out, reason)) {
            say("cannot write to " + chosen.out + ": " + reason);
            return 1;
        }
    }
    const std::string ent = find_program("ent");
    if (ent.empty())
        say("ent not found on PATH, its columns are not run; scripts/install-packages installs it (Debian package ent)");
    const bool battery_runs = chosen.battery && dieharder_available();
    if (chosen.battery && !battery_runs)
        say("dieharder not found on PATH, the battery is not run; scripts/install-packages installs it "
            "(Debian package dieharder)");

    const auto start = std::chrono::steady_clock::now();
    report whole;
    whole.battery = battery_name(chosen);
    whole.epochs = chosen.epochs;
    whole.jobs = chosen.jobs;
    whole.processor = processor_name();
    whole.date = local_date();
    whole.ent_version = ent.empty() ? "" : ent_version(ent);
    if (dieharder_available()) {
        whole.dieharder_version = dieharder_version();
        if (whole.dieharder_version.empty())
            whole.dieharder_version = "found, version unknown";
    }

    // The cost first and alone: nothing else of the report runs beside it.
    const std::vector<cost_figures> costs = measure_costs(chosen.rows, chosen.epochs);
    whole.cost_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    say("pictures and samples");
    const std::vector<drawn_row> drawn = draw_from_load_state(chosen.rows, chosen.jobs);
    for (size_t i = 0; i < chosen.rows.size(); ++i) {
        generator_report line;
        line.row = chosen.rows[i];
        line.cost = costs[i];
        line.picture.problem = drawn[i].picture_problem;
        if (!drawn[i].pixels.empty()) {
            line.picture.white = white_fraction(drawn[i].pixels.data());
            line.picture.digest = pixel_digest(drawn[i].pixels.data());
            line.picture.png = encode_png(drawn[i].pixels.data(), line.picture.problem);
            line.picture.made = !line.picture.png.empty();
        }
        if (!drawn[i].sample_problem.empty())
            line.sample.problem = drawn[i].sample_problem;
        else if (ent.empty())
            line.sample.problem = "not run";
        else
            line.sample = run_ent(ent, drawn[i].sample.data(), drawn[i].sample.size());
        if (!line.sample.ran && line.sample.problem != "not run")
            say(std::string(line.row->name) + ": " + line.sample.problem);
        whole.generators.push_back(line);
    }

    if (battery_runs) {
        const std::vector<generator_battery> batteries =
            run_batteries(chosen.rows, chosen.level, chosen.jobs, own_directory() + "/samplestream");
        for (size_t i = 0; i < whole.generators.size() && i < batteries.size(); ++i) {
            whole.generators[i].battery_run = true;
            whole.generators[i].battery = batteries[i];
        }
    }
    for (generator_report& line : whole.generators)
        if (!line.battery_run)
            line.battery.sample.problem = line.battery.full.problem = "not run";
    whole.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    const std::string table = format_table(whole);
    std::fwrite(table.data(), 1, table.size(), stdout);
    std::fflush(stdout);

    bool failed = false;
    for (const generator_report& line : whole.generators)
        failed = failed || has_failure(line);
    if (!chosen.out.empty() && !write_output(chosen.out, whole))
        failed = true;
    return failed ? 1 : 0;
}
