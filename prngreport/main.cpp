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
#include "prngreport/engines/streamtest_engine.h"
#include "prngreport/jobs/result_files.h"
#include "prngreport/messages/say.h"
#include "prngreport/model/verdicts.h"
#include "prngreport/options.h"
#include "prngreport/process/ending.h"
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
    for (const generator_report& generator : whole.generators)
        if (generator.picture.made)
            written &=
                write_file(directory + "/" + picture_file(generator.name),
                           std::string(generator.picture.png.begin(), generator.picture.png.end())) &&
                write_file(directory + "/" + spectrum_file(generator.name),
                           std::string(generator.picture.spectrum_png.begin(), generator.picture.spectrum_png.end()));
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
    for (const generator_report& generator : generators)
        count += !all_passed({generator});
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
    const report_flow flow = report_of(parsed.chosen);
    if (flow.ended) {
        if (flow.usage_error)
            return usage_error(flow.message);
        if (!flow.message.empty())
            say(flow.message);
        return *flow.ended;
    }
    const report& whole = flow.whole;
    bool failed =
        !print(format_table(whole, colour_wanted(), parsed.chosen.detail), "table") || !whole.problems.empty();
    if (!flow.unwritten.empty()) {
        say(flow.unwritten);
        return 1;
    }
    if (!flow.said.empty())
        say(flow.said);
    for (const generator_report& generator : whole.generators)
        failed = failed || has_failure(generator);
    // A collect's folder is the one it names.
    const std::string& out = parsed.chosen.out;
    if (!out.empty() && !write_output(out, whole))
        failed = true;
    if (failed)
        return 1;
    if (flow.strict && !all_passed(whole.generators)) {
        say("--strict: " + not_passed(whole.generators));
        return 3;
    }
    return 0;
}
