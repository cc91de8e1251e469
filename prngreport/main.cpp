// prngreport: every column of the report on the generators, each from their
// state at load: the command line read, the report built, its table printed
// and its files written.
#include <string>

#include "platform/error_output.h"
#include "platform/output_stream.h"
#include "platform/whole_file.h"
#include "prngreport/build_report.h"
#include "prngreport/options.h"
#include "prngreport/process/ending.h"
#include "prngreport/report/output_directory.h"
#include "prngreport/report/outputs.h"

namespace {

void say(const std::string& text)
{
    write_error_line(("prngreport: " + text).c_str());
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

// The table or the help on standard output; a reader that has gone is the
// ordinary end of a pipe, any other failure loses what was asked for.
bool print(const std::string& text, const char* what)
{
    char reason[256];
    if (output_write(text.data(), static_cast<uint32_t>(text.size()), reason, sizeof reason) !=
        output_status::failed)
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
                                  std::string(line.picture.png.begin(), line.picture.png.end()));
    written &= write_file(directory + "/report.json", format_json(whole));
    written &= write_file(directory + "/index.html", format_html(whole));
    return written;
}

}  // namespace

int main(int argc, char** argv)
{
    end_children_with_this_process();
    const parsed_command_line parsed = parse_command_line(std::vector<std::string>(argv + 1, argv + argc));
    if (parsed.outcome == parsed_command_line::help)
        return print(std::string(usage_line) + "\n\n" + help_text(), "help") ? 0 : 1;
    if (parsed.outcome == parsed_command_line::bad) {
        say(parsed.message);
        write_error_line(usage_line);
        return 2;
    }
    const options& chosen = parsed.chosen;
    if (!chosen.out.empty()) {
        std::string reason;
        if (!prepare_output_directory(chosen.out, output_size_bound(records_of(chosen.rows, chosen.streams), chosen.battery), reason)) {
            say("cannot write to " + chosen.out + ": " + reason);
            return 1;
        }
    }

    const report whole = build_report(chosen);
    bool failed = !print(format_table(whole), "table") || !whole.problems.empty();
    for (const generator_report& line : whole.generators)
        failed = failed || has_failure(line);
    if (!chosen.out.empty() && !write_output(chosen.out, whole))
        failed = true;
    return failed ? 1 : 0;
}
