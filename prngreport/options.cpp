#include "prngreport/options.h"

#include <algorithm>
#include <cstdlib>

#include <fmt/format.h>

#include "generators/find_generator.h"
#include "prngreport/columns/cost.h"
#include "prngreport/columns/picture.h"
#include "prngreport/process/processors.h"

const char* const usage_line =
    "usage: prngreport [--out DIR] [--battery brief|full|none] [--jobs N] [--epochs N] [NAME...]";

std::string help_text()
{
    return fmt::format(
        "Reports on the suite's generators (all eleven in table order, or those named),\n"
        "each column from the generators' state at load:\n"
        "  cost     cycles per call as cyclebench measures them, over several epochs\n"
        "           on one processor: the median with its least and greatest figure,\n"
        "           marked unstable when they spread by more than {:g} % of the median\n"
        "  picture  the viewer's {}x{} area after {} points per pixel, and the\n"
        "           fraction of it still white (a uniform generator leaves {:.3f} %)\n"
        "  sample   ent over the 1,000,000 bytes of the sample file\n"
        "  battery  dieharder on two streams of samplestream (sample and full form)\n"
        "\n"
        "Options:\n"
        "  --out DIR        also write DIR/index.html, DIR/report.json and the\n"
        "                   pictures DIR/NAME.png (DIR is made if missing)\n"
        "  --battery LEVEL  brief (default), full, or none to leave the battery out\n"
        "  --jobs N         children run at once (default: the processors available)\n"
        "  --epochs N       epochs of the cost column (default {}; 1 for a quick run)\n"
        "  --help           this text\n"
        "\n"
        "The table goes to standard output, progress and problems to standard error.\n"
        "ent and dieharder are found on PATH; scripts/install-packages installs both.\n"
        "Exit status: 0 when the report is whole or lacks only what a missing tool\n"
        "gives, 1 when a part failed or DIR cannot be written, 2 for bad usage.\n",
        100 * unstable_spread, picture_side, picture_side, picture_density, 100 * uniform_white, default_epochs);
}

namespace {

// A whole decimal number from 1 to `greatest`.
bool read_count(const std::string& text, unsigned greatest, unsigned& value)
{
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const unsigned long read = std::strtoul(text.c_str(), nullptr, 10);
    if (read < 1 || read > greatest)
        return false;
    value = static_cast<unsigned>(read);
    return true;
}

parsed_command_line bad(const std::string& message)
{
    parsed_command_line parsed;
    parsed.outcome = parsed_command_line::bad;
    parsed.message = message;
    return parsed;
}

}  // namespace

parsed_command_line parse_command_line(const std::vector<std::string>& arguments)
{
    parsed_command_line parsed;
    options& chosen = parsed.chosen;
    bool names_only = false;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (names_only || argument.empty() || argument[0] != '-') {
            const generator_row* row = find_generator(argument.c_str());
            if (row == nullptr) {
                char text[512];
                describe_no_such_generator(argument.c_str(), text, sizeof text);
                return bad(text);
            }
            if (std::find(chosen.rows.begin(), chosen.rows.end(), row) == chosen.rows.end())
                chosen.rows.push_back(row);
            continue;
        }
        if (argument == "--") {
            names_only = true;
            continue;
        }
        if (argument == "--help" || argument == "-h") {
            parsed.outcome = parsed_command_line::help;
            return parsed;
        }
        // --name VALUE or --name=VALUE
        const size_t equals = argument.find('=');
        const std::string name = argument.substr(0, equals);
        if (name != "--out" && name != "--battery" && name != "--jobs" && name != "--epochs")
            return bad("unknown option " + name);
        std::string value;
        if (equals != std::string::npos)
            value = argument.substr(equals + 1);
        else if (i + 1 < arguments.size())
            value = arguments[++i];
        else
            return bad("option " + name + " needs a value");

        if (name == "--out") {
            if (value.empty())
                return bad("--out needs a directory");
            chosen.out = value;
        } else if (name == "--battery") {
            if (value == "brief")
                chosen.battery = battery_choice::brief;
            else if (value == "full")
                chosen.battery = battery_choice::full;
            else if (value == "none")
                chosen.battery = battery_choice::none;
            else
                return bad("--battery takes brief, full or none, not \"" + value + "\"");
        } else if (name == "--jobs") {
            if (!read_count(value, 4096, chosen.jobs))
                return bad("--jobs takes a whole number from 1 to 4096, not \"" + value + "\"");
        } else if (!read_count(value, 1000, chosen.epochs)) {
            return bad("--epochs takes a whole number from 1 to 1000, not \"" + value + "\"");
        }
    }
    if (chosen.rows.empty())
        for (const generator_row& row : generator_table)
            chosen.rows.push_back(&row);
    if (chosen.jobs == 0)
        chosen.jobs = processors_available();
    if (chosen.epochs == 0)
        chosen.epochs = default_epochs;
    return parsed;
}
