// prngreport: every column of the report on the generators, each from their
// state at load: the command line read, the report built, its table printed
// and its files written.
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "command_line/gnu_options.h"
#include "command_line/version.h"
#include "platform/error_output.h"
#include "platform/output_stream.h"
#include "prngreport/build_report.h"
#include "prngreport/engines/dieharder/dieharder.h"
#include "prngreport/engines/practrand_engine.h"
#include "prngreport/engines/streamtest_engine.h"
#include "prngreport/jobs/result_files.h"
#include "prngreport/messages/say.h"
#include "prngreport/model/verdicts.h"
#include "prngreport/options.h"
#include "prngreport/plan.h"
#include "prngreport/process/ending.h"
#include "prngreport/process/find_program.h"
#include "prngreport/report/outputs.h"

namespace {

bool write_file(const std::string& path, const std::string& bytes)
{
    std::string why;
    if (write_text_file(path, bytes, why))
        return true;
    say(why);
    return false;
}

// The table or the help on standard output; a reader that has gone is the
// ordinary end of a pipe, any other failure loses what was asked for.
bool print(const std::string& text, const char* what)
{
    char reason[256];
    if (output_write(text.data(), static_cast<uint32_t>(text.size()), reason, sizeof reason) != output_status::failed)
        return true;
    say(std::string("cannot write the ") + what + " to standard output: " + reason);
    return false;
}

bool write_output(const std::string& directory, const report& whole)
{
    bool written = true;
    for (const generator_report& line : whole.generators)
        if (line.picture.made)
            written &= write_file(directory + "/" + picture_file(line.name),
                                  std::string(line.picture.png.begin(), line.picture.png.end())) &&
                       write_file(directory + "/" + spectrum_file(line.name),
                                  std::string(line.picture.spectrum_png.begin(), line.picture.spectrum_png.end()));
    written &= write_file(directory + "/report.json", format_json(whole));
    written &= write_file(directory + "/index.html", format_html(whole));
    return written;
}

// Colour for a person at a terminal, never in a pipe or a file, and not
// where NO_COLOR asks for none (https://no-color.org).
bool colour_wanted()
{
    const char* no_colour = std::getenv("NO_COLOR");
    return isatty(STDOUT_FILENO) == 1 && (no_colour == nullptr || *no_colour == '\0');
}

// For --strict: "3 of 11 generators not PASSED".
std::string not_passed(const std::vector<generator_report>& generators)
{
    size_t count = 0;
    for (const generator_report& line : generators)
        count += !all_passed({line});
    return std::to_string(count) + " of " + std::to_string(generators.size()) +
           (generators.size() == 1 ? " generator" : " generators") + " not PASSED";
}

int usage_error(const std::string& message)
{
    say(message);
    write_error_line(usage_line);
    write_error_line(try_help_line("prngreport").c_str());
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    // streamtest's child, started by a report: a mode of no command line
    // of a user's.
    if (argc > 1 && std::string(argv[1]) == streamtest_child_mode)
        streamtest_child(std::vector<std::string>(argv + 2, argv + argc));
    end_children_with_this_process();
    const parsed_command_line parsed = parse_command_line(std::vector<std::string>(argv + 1, argv + argc));
    if (parsed.outcome == parsed_command_line::help)
        return print(std::string(usage_line) + "\n\n" + help_text(), "help") ? 0 : 1;
    if (parsed.outcome == parsed_command_line::version)
        return print(version_line("prngreport") + "\n", "version") ? 0 : 1;
    if (parsed.outcome == parsed_command_line::bad)
        return usage_error(parsed.message);
    options chosen = parsed.chosen;
    // RNG_test asked for by name and not there is a mistake of the command
    // line, found before any work; one merely not on PATH is only said.
    std::string practrand_missing;
    if ((chosen.mode == battery_mode::run || chosen.mode == battery_mode::plan) && !chosen.practrand.empty() &&
        chosen.practrand != "none" && practrand_program(chosen.practrand, practrand_missing).empty())
        return usage_error("--practrand " + chosen.practrand + ": no such program; give the path of RNG_test, or none");
    std::string why;
    switch (chosen.mode) {
    case battery_mode::run_job: return run_planned_job(chosen.out, chosen.job);
    case battery_mode::collect:
        // The plan says what it reports on.
        if (!collected_options(chosen, why)) {
            say(why);
            return 1;
        }
        break;
    case battery_mode::plan:
    case battery_mode::run: break;
    }
    if (!chosen.out.empty() && !prepare_output(chosen, why)) {
        say(why);
        return 1;
    }
    if (chosen.mode == battery_mode::plan && chosen.battery != battery_choice::none && !dieharder_available()) {
        say("dieharder not found on PATH: a plan runs it by its path here; scripts/install-packages installs it");
        return 1;
    }

    const dieharder_listing listing =
        dieharder_available() ? list_dieharder(chosen.limits.query()) : dieharder_listing{};
    std::vector<engine_job> still_to_run;
    const report whole = build_report(chosen, listing, &still_to_run);
    bool failed = !print(format_table(whole, colour_wanted()), "table") || !whole.problems.empty();
    // What a plan says once its columns are in (its jobs and how to run
    // them), and a collect of a plan not done.
    std::string said;
    if (!after_report(chosen, listing, whole, still_to_run, said, why)) {
        say(why);
        return 1;
    }
    if (!said.empty())
        say(said);
    for (const generator_report& line : whole.generators)
        failed = failed || has_failure(line);
    if (!chosen.out.empty() && !write_output(chosen.out, whole))
        failed = true;
    if (failed)
        return 1;
    // A plan's streams are judged when it is collected.
    if (chosen.strict && chosen.mode != battery_mode::plan && !all_passed(whole.generators)) {
        say("--strict: " + not_passed(whole.generators));
        return 3;
    }
    return 0;
}
