/*
 * Turns the argument list into one settled set of options, or into a request for help, for the
 * version, or a message saying what is wrong. parse_command_line() walks the arguments once in
 * order, filling the options and stopping at the first broken rule; then it checks the rules that
 * need the whole line, and last it fills in defaults. The helpers for streams and files report by
 * a string that is empty on success. Reading a --file looks at the disk, so the outcome can depend
 * on more than the text. The original arguments are kept beside the options, with file paths made
 * absolute, so that a plan can be read back later.
 */
#include "prngreport/options.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fmt/format.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

#include "command_line/gnu_options.h"
#include "command_line/parse_count.h"
#include "generators/find_generator.h"
#include "prngreport/columns/cost.h"
#include "prngreport/columns/picture.h"
#include "prngreport/engines/streamtest_engine.h"
#include "prngreport/process/find_program.h"
#include "prngreport/process/processors.h"
#include "prngreport/process/shell_words.h"
#include "prngreport/report/outputs.h"
#include "prngreport/seeds/seeds.h"
#include "streams/lengths.h"

// The short form, without --run-job, which help_text() explains as what a line of a job list runs.
const char* const usage_line = "usage: prngreport [--out DIR | --plan DIR | --collect DIR] [--jobs N]\n"
                               "                  [--battery brief|full|none] [--epochs N] [--timeout S]\n"
                               "                  [--to BYTES] [--practrand PATH|none] [--strict] [--detail]\n"
                               "                  [--stream NAME[:W]=COMMAND]... [--file NAME[:W]=PATH]...\n"
                               "                  [NAME...]";

std::string help_text()
{
    // The text is a format string: a literal brace has to be doubled, as in {{seed}}, and the
    // placeholders take the arguments at the end in the order they appear. Figures passed there
    // follow their constants; those written out in the text, such as the 40 characters of a name
    // or the bounds of W, have to be changed by hand along with the code that enforces them.
    return fmt::format("Reports on the suite's generators (all eleven in table order, or those named),\n"
                       "each column from the generators' state at load:\n"
                       "  cost     cycles per call as cyclebench measures them, over several epochs\n"
                       "           on one processor: the median with its least and greatest figure\n"
                       "           (unstable: {})\n"
                       "  picture  the viewer's {}x{} area after {} points per pixel, and the\n"
                       "           fraction of it still white (a uniform generator leaves {:.3f} %)\n"
                       "  sample   ent over the 1,000,000 bytes of the sample file\n"
                       "  battery  dieharder on two streams of samplestream (sample and full form)\n"
                       "  engines  streamtest on the same streams at doubling lengths, and PractRand's\n"
                       "           RNG_test where it is found\n"
                       "\n"
                       "Options:\n"
                       "  --out DIR        also write DIR/index.html, DIR/report.json and the\n"
                       "                   pictures DIR/NAME.png and their spectra DIR/NAME.spectrum.png\n"
                       "                   (DIR is made if missing; a folder of other files, or one\n"
                       "                   another run is writing, is refused)\n"
                       "  --battery LEVEL  brief (default), full, or none to leave the battery out\n"
                       "  --jobs N         children run at once (default: the processors available)\n"
                       "  --epochs N       epochs of the cost column (default {}; 1 for a quick run)\n"
                       "  --timeout S      seconds each battery test may take, and the most any other\n"
                       "                   tool may (default: fitted to each; a test at least 60)\n"
                       "  --to BYTES       the length streamtest and RNG_test test each stream to, in\n"
                       "                   bytes or with KiB, MiB, GiB or TiB (default 1GiB)\n"
                       "  --practrand PATH|none\n"
                       "                   PractRand's RNG_test to run (default: RNG_test on PATH, if\n"
                       "                   any; a PATH that is no program is a usage error); none\n"
                       "                   leaves it out\n"
                       "  --stream NAME=COMMAND, --stream NAME:W=COMMAND\n"
                       "                   also report on the generator whose bytes COMMAND writes\n"
                       "                   without end (run by /bin/sh -c as written, once for each\n"
                       "                   reader); NAME: letters, digits and _.@+-, at most 40.\n"
                       "                   W (8, 16, 32 or 64; default 8) is the width of its words,\n"
                       "                   least significant byte first, as streamtest and RNG_test\n"
                       "                   read them (the low bits of each word folded out).\n"
                       "                   Its picture pairs 16-bit little-endian words modulo the\n"
                       "                   side; it has no cost and no full form. A COMMAND with\n"
                       "                   {{seed}} in it is run with seed 1, and NAME.seeds beside it\n"
                       "                   is 16 neighbouring seeds' streams interleaved word by word\n"
                       "  --file NAME=PATH, --file NAME:W=PATH\n"
                       "                   also report on the generator whose bytes the file holds,\n"
                       "                   as --stream does, each column and engine to the length\n"
                       "                   the file is long enough for (the rest say \"needs N\n"
                       "                   bytes, the file has M\"); it has no rate\n"
                       "  --plan DIR       as --out DIR, but hand the battery to a scheduler: every\n"
                       "                   job (a test of dieharder's, a stream's run of streamtest\n"
                       "                   or RNG_test; theirs alone with --battery none) a line of\n"
                       "                   DIR/jobs.txt (for GNU parallel) and a task of\n"
                       "                   DIR/slurm-array.sh (for sbatch --array), each leaving its\n"
                       "                   result in DIR/results\n"
                       "  --collect DIR    the report of the plan in DIR from the results there\n"
                       "                   (--strict beside it, or given to the plan, applies)\n"
                       "  --run-job DIR KEY\n"
                       "                   run the one job KEY of the plan in DIR, as a line of\n"
                       "                   DIR/jobs.txt does: exit 0 once its result is in DIR/results\n"
                       "  --strict         exit 3 unless every stream of every generator is PASSED,\n"
                       "                   to gate a build on a generator:\n"
                       "                     prngreport --strict --stream mine=./mygen\n"
                       "                   (a plan's streams are judged, and gated, by --collect)\n"
                       "  --detail         below each generator in the table all that its engines\n"
                       "                   found on each stream, its flagged figures and errors, in\n"
                       "                   place of one line of why (the page has them all too)\n"
                       "  --help           this text\n"
                       "  --version        the version and the commit it was built from\n"
                       "\n"
                       "With --out DIR each test's result is kept in DIR/results as it ends: the\n"
                       "same command again after a stop runs only what is missing.\n"
                       "The table goes to standard output, progress and problems to standard error.\n"
                       "ent and dieharder are found on PATH; scripts/install-packages installs both.\n"
                       "Each stream's verdict is the worst of its engines' (FAILED, ERROR, PARTIAL,\n"
                       "SUSPECT, PASSED), a generator's the worst of its streams'; FAILED says the\n"
                       "length it fails at, PASSED and SUSPECT the length they hold to (\"PASSED to\n"
                       "1 GiB\"). The table ends with a count of them, in colour on a terminal\n"
                       "unless NO_COLOR is set.\n"
                       "Exit status: 0 when the report is whole or lacks only what a missing tool\n"
                       "gives, 1 when a part failed or DIR cannot be written, 2 for bad usage,\n"
                       "3 with --strict when the report is whole but a stream is not PASSED (1 wins\n"
                       "over 3: a report with a part missing cannot say that every stream passed).\n",
                       unstable_rule(), picture_side, picture_side, picture_density, 100 * uniform_white,
                       default_epochs);
}

namespace {

// These ids are case labels in parse_command_line() beside gnu_operand, so none may have that
// constant's value.
enum option_id {
    out_option,
    battery_option,
    jobs_option,
    epochs_option,
    timeout_option,
    stream_option,
    file_option,
    plan_option,
    collect_option,
    run_job_option,
    strict_option,
    detail_option,
    to_option,
    practrand_option,
    help_option,
    version_option
};

// The flag says whether the option takes a value. An option added here also needs a case in
// parse_command_line(), since the switch there has no default and would pass over it in silence.
// -h and --help share one id.
const gnu_option prngreport_options[] = {
    {"--out", true, out_option},         {"--battery", true, battery_option}, {"--jobs", true, jobs_option},
    {"--epochs", true, epochs_option},   {"--timeout", true, timeout_option}, {"--stream", true, stream_option},
    {"--file", true, file_option},       {"--plan", true, plan_option},       {"--collect", true, collect_option},
    {"--run-job", true, run_job_option}, {"--to", true, to_option},           {"--practrand", true, practrand_option},
    {"--strict", false, strict_option},  {"--detail", false, detail_option},  {"--help", false, help_option},
    {"-h", false, help_option},          {"--version", false, version_option}};

// Holds for the names derived for seed rows as well as for those the user gives.
constexpr size_t longest_stream_name = 40;

// A --file's path checked and made absolute (so that a plan's jobs find
// it from any folder), its length taken, and the command that writes it
// made with the path as one quoted word: a path is data, never shell.
std::string read_file(user_stream& stream)
{
    const std::string given = stream.file;
    if (given.empty())
        return "--file: the path of \"" + stream.name + "\" is empty";
    // O_NONBLOCK keeps the open from waiting for a writer when the path is a named pipe, which is
    // then refused below as not a regular file. O_CLOEXEC keeps the descriptor out of any child.
    const int descriptor = open(given.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    struct stat status {};
    if (descriptor < 0 || fstat(descriptor, &status) != 0) {
        // The reason is copied before close(), which may change errno.
        const std::string why = std::strerror(errno);
        if (descriptor >= 0)
            close(descriptor);
        return "--file: cannot read " + given + ": " + why;
    }
    close(descriptor);
    // A length is needed to tell which columns and engines the file is long enough for, and only a
    // regular file's st_size gives one. Folders, devices and pipes are turned away here.
    if (!S_ISREG(status.st_mode))
        return "--file: " + given + " is not a regular file (a stream that does not end is a --stream)";
    if (status.st_size == 0)
        return "--file: " + given + " is empty";
    // With a null buffer realpath() allocates the result, which is freed once copied. It also
    // resolves symbolic links, so the recorded path names the file the link led to at this moment.
    char* whole = realpath(given.c_str(), nullptr);
    if (whole == nullptr)
        return "--file: cannot read " + given + ": " + std::strerror(errno);
    stream.file = whole;
    std::free(whole);
    // The size is that of the descriptor opened above, taken once: a file that grows or shrinks
    // later is still reported with this length.
    stream.file_bytes = static_cast<uint64_t>(status.st_size);
    // From here on a file is a stream like any other: whatever runs a --stream's command can run
    // this one.
    stream.command = shell_command({"cat", "--", stream.file});
    return "";
}

// NAME[:W]=COMMAND (`option` --stream) or NAME[:W]=PATH (--file) read into
// `stream`, or what rule it broke. A name holds no ':', so the width after
// one is never part of it.
std::string read_stream(const std::string& option, const std::string& value, user_stream& stream)
{
    const bool file = option == "--file";
    const std::string what = file ? "PATH" : "COMMAND";
    // The first '=' is the separator, so a command may hold more of them: mine=SEED=7 ./gen gives
    // the name "mine" and the command "SEED=7 ./gen".
    const size_t equals = value.find('=');
    if (equals == std::string::npos)
        return option + " takes NAME=" + what + " or NAME:W=" + what + ", not \"" + value + "\"";
    stream.name = value.substr(0, equals);
    (file ? stream.file : stream.command) = value.substr(equals + 1);
    // For mine:32=./gen the name is at first "mine:32"; the width "32" is copied out before the
    // name is cut back to "mine". Without a colon word_bits keeps its default.
    if (const size_t colon = stream.name.find(':'); colon != std::string::npos) {
        const std::string width = stream.name.substr(colon + 1);
        stream.name.resize(colon);
        // The width is compared as text, so forms such as "08" or "+8" are refused and std::stoi
        // below meets only digits it can convert.
        if (width != "8" && width != "16" && width != "32" && width != "64")
            return option + ": the word width of \"" + stream.name + "\" is \"" + width + "\", not 8, 16, 32 or 64";
        stream.word_bits = std::stoi(width);
    }
    // Checked after the width is cut off, so that :16=./gen is caught as having no name.
    if (stream.name.empty())
        return option + ": the name before '=' is empty";
    if (stream.name.size() > longest_stream_name)
        return option + ": the name \"" + stream.name + "\" is longer than " + std::to_string(longest_stream_name) +
               " characters";
    // The name becomes part of file names such as NAME.png, and the permitted set has no '/' that
    // could lead into another folder. The cast matters because std::isalnum is undefined for
    // negative values, which a plain char may hold for bytes past 0x7f.
    for (const char c : stream.name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && std::string_view("_.@+-").find(c) == std::string_view::npos)
            return option + ": the name \"" + stream.name + "\" holds '" + std::string(1, c) +
                   "'; a name holds only letters, digits and _.@+-";
    // The disk is touched last, so a malformed name is reported before a file that cannot be read.
    if (file)
        return read_file(stream);
    // A command of nothing but spaces and tabs counts as empty, as does one with no characters at
    // all.
    if (stream.command.find_first_not_of(" \t") == std::string::npos)
        return "--stream: the command of \"" + stream.name + "\" is empty";
    return "";
}

// A whole decimal number from 1 to `greatest`.
bool read_count(const char* text, unsigned greatest, unsigned& value)
{
    uint64_t count = 0;
    // `value` is left as it was on failure. Zero is refused, which leaves it free to mean "not
    // given" for --jobs and --epochs. The narrowing below loses nothing, as `greatest` is itself
    // an unsigned.
    if (!parse_count(text, 1, greatest, count))
        return false;
    value = static_cast<unsigned>(count);
    return true;
}

// What in a folder's name no line of a job list or of a scheduler's script
// can hold (a newline or another control character); "" when nothing.
std::string unplannable(const std::string& directory)
{
    // Without the cast, bytes past 0x7f could be negative where char is signed and would count as
    // control characters, refusing every folder with a UTF-8 name outside ASCII.
    for (const char c : directory)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            return c == '\n' ? "a newline" : "a control character";
    return "";
}

// A --file's value in the recorded command line with its path made
// absolute, so that a plan's jobs, which read their options back from it,
// find the file from whatever folder a scheduler starts them in.
void record_absolute(std::vector<std::string>& recorded, const std::vector<std::string>& arguments, const char* value,
                     const std::string& name_part, const std::string& path)
{
    // The argument is found by address, not by content: `value` has to point into the strings of
    // `arguments`, and `recorded` has to have the same indices. This covers a value standing alone
    // as well as one joined to its option: --file=a:16=x.bin keeps "--file=", then gets "a:16="
    // and the absolute path. Two arguments with equal text are still told apart.
    for (size_t i = 0; i < arguments.size(); ++i) {
        const char* start = arguments[i].c_str();
        // The added one takes in the terminating null, where the pointer to an empty value stands.
        if (value >= start && value < start + arguments[i].size() + 1) {
            recorded[i] = arguments[i].substr(0, static_cast<size_t>(value - start)) + name_part + path;
            return;
        }
    }
}

parsed_command_line bad(const std::string& message)
{
    // Starts from a fresh result, so options already read before the fault do not reach the
    // caller.
    parsed_command_line parsed;
    parsed.outcome = parsed_command_line::bad;
    parsed.message = message;
    return parsed;
}

}  // namespace

parsed_command_line parse_command_line(const std::vector<std::string>& arguments)
{
    // These pointers borrow from `arguments`, which must not change while the walk's results are
    // in use; record_absolute() relies on the same addresses.
    std::vector<const char*> texts;
    for (const std::string& argument : arguments)
        texts.push_back(argument.c_str());
    // The whole line is walked before any argument is acted on, but a fault of the walk is
    // reported only after the loop. A --help among the walked arguments therefore wins over it,
    // and so does a bad value.
    const gnu_walk walk = walk_gnu_options(texts, prngreport_options);

    parsed_command_line parsed;
    options& chosen = parsed.chosen;
    // Kept as given for now; a --file's entry is overwritten below once its path is known.
    chosen.command_line = arguments;
    std::string folder_option;  // the option that named chosen.out
    for (const gnu_argument& argument : walk.arguments) {
        // The operand, or the option's value; "" for --help.
        const std::string value = argument.text != nullptr ? argument.text : "";
        switch (argument.id) {
        case gnu_operand: {
            // What an operand means depends on what came before it: after --run-job it is the
            // job's key, otherwise a generator's name. A name placed before --run-job has already
            // entered chosen.rows and is refused when that option is met.
            if (chosen.mode == report_mode::run_job) {
                if (!chosen.job.empty())
                    return bad("--run-job DIR KEY takes one KEY, a job of DIR/jobs.txt");
                chosen.job = value;
                break;
            }
            const generator_row* row = find_generator(value.c_str());
            if (row == nullptr) {
                char text[512];
                describe_no_such_generator(value.c_str(), text, sizeof text);
                return bad(text);
            }
            // A generator named twice is reported once, at the place of its first mention.
            if (std::find(chosen.rows.begin(), chosen.rows.end(), row) == chosen.rows.end())
                chosen.rows.push_back(row);
            break;
        }
        // Returns at once, so nothing after --help is checked, while a mistake before it has
        // already been reported.
        case help_option: parsed.outcome = parsed_command_line::help; return parsed;
        case version_option: parsed.outcome = parsed_command_line::version; return parsed;
        case out_option:
        case plan_option:
        case collect_option:
        case run_job_option: {
            const std::string option = argument.id == out_option       ? "--out"
                                       : argument.id == plan_option    ? "--plan"
                                       : argument.id == collect_option ? "--collect"
                                                                       : "--run-job";
            if (value.empty())
                return bad(option + " needs a directory");
            // A mode other than run means one of the three was already given, so a repeat of the
            // same one is refused too. --out is let through to the next check, which refuses it
            // beside any of them whichever came first. Only --out itself may be repeated, and the
            // last folder then stands.
            if (chosen.mode != report_mode::run && argument.id != out_option)
                return bad("--plan, --collect and --run-job are each a whole run: give one of them, once");
            // A plan's folder is its output folder: a second name for it
            // would leave one of the two unused.
            if (!folder_option.empty() && folder_option != option)
                return bad(folder_option + " and " + option + " each name the report's folder: give one of them");
            folder_option = option;
            chosen.out = value;
            if (argument.id == plan_option)
                chosen.mode = report_mode::plan;
            if (argument.id == collect_option)
                chosen.mode = report_mode::collect;
            if (argument.id == run_job_option) {
                // Nothing before it either: the key is the one operand.
                if (!chosen.rows.empty())
                    return bad("--run-job DIR KEY takes nothing else: the plan in DIR says what the job is");
                chosen.mode = report_mode::run_job;
            }
            break;
        }
        case battery_option:
            if (value == "brief")
                chosen.battery = battery_choice::brief;
            else if (value == "full")
                chosen.battery = battery_choice::full;
            else if (value == "none")
                chosen.battery = battery_choice::none;
            else
                return bad("--battery takes brief, full or none, not \"" + value + "\"");
            break;
        case jobs_option:
            if (!read_count(value.c_str(), 4096, chosen.jobs))
                return bad("--jobs takes a whole number from 1 to 4096, not \"" + value + "\"");
            break;
        case epochs_option:
            if (!read_count(value.c_str(), 1000, chosen.epochs))
                return bad("--epochs takes a whole number from 1 to 1000, not \"" + value + "\"");
            break;
        case stream_option:
        case file_option: {
            const std::string option = argument.id == file_option ? "--file" : "--stream";
            user_stream stream;
            // `stream` is filled only as far as the first broken rule, so it is used only when the
            // message is empty.
            const std::string broken = read_stream(option, value, stream);
            if (!broken.empty())
                return bad(broken);
            // Names have to be unique because they tell the rows and their files apart. Rows of
            // seeds added by earlier options are in the list too, so a later stream called
            // mine.seeds collides with the one derived from mine.
            for (const user_stream& earlier : chosen.streams)
                if (earlier.name == stream.name)
                    return bad(option + ": the name \"" + stream.name + "\" is given twice");
            if (argument.id == file_option)
                record_absolute(chosen.command_line, arguments, argument.text, value.substr(0, value.find('=') + 1),
                                stream.file);
            // A seeded command: its first seed's stream, and beside it the
            // stream of its neighbouring seeds interleaved.
            if (argument.id == stream_option && takes_seed(stream.command)) {
                // The copy carries the word width over, as the seeds' streams are interleaved in
                // words of that size.
                user_stream seeds = stream;
                seeds.name = seeds_row_name(stream.name);
                seeds.seeds_of = stream.name;
                seeds.seeds = seeds_text(stream.name, stream.word_bits);
                // Built while stream.command still holds its {seed} mark, which the interleaving
                // needs for every seed. The line after it fills in one seed and loses the mark, so
                // the two cannot be swapped.
                seeds.command =
                    interleaved_command(suite_program("interleave_seeds"), stream.word_bits, stream.command);
                stream.command = with_seed(stream.command, neighbouring_seeds().front());
                // The user typed the shorter name, so the message says how long that one may be.
                // With ".seeds" adding 6 characters to a limit of 40, that is 34.
                if (seeds.name.size() > longest_stream_name)
                    return bad("--stream: the name \"" + stream.name + "\" leaves no room for \"" + seeds.name +
                               "\", the row of its seeds: give a name of at most " +
                               std::to_string(longest_stream_name - (seeds.name.size() - stream.name.size())) +
                               " characters");
                // The single-seed stream goes in first and `stream` is then reused for the seeds
                // row, which the common push_back after this block adds. The pair thus stays
                // adjacent and in this order.
                chosen.streams.push_back(stream);
                stream = seeds;
                // The derived name has not been through the check above: a stream given earlier as
                // mine.seeds would clash with it.
                for (const user_stream& earlier : chosen.streams)
                    if (earlier.name == stream.name)
                        return bad("--stream: the name \"" + stream.name + "\" is given twice");
            }
            chosen.streams.push_back(stream);
            break;
        }
        case strict_option: chosen.strict = true; break;
        case detail_option: chosen.detail = true; break;
        case to_option:
            // A length of at least streamtest's first, so that every engine
            // tests the stream at one length at least.
            if (!parse_length(value.c_str(), chosen.to) || chosen.to < streamtest_first_length ||
                chosen.to % length_granule != 0 || chosen.to > longest_length)
                return bad("--to takes a length from 1MiB to 2^60 bytes, a multiple of 64 (as 1GiB or 64MiB), not \"" +
                           value + "\"");
            break;
        case practrand_option:
            if (value.empty())
                return bad("--practrand takes the path of RNG_test, or none");
            // Stored as written, with "none" kept as a word; whether the path is a program is not
            // looked at here.
            chosen.practrand = value;
            break;
        case timeout_option:
            // The number goes into the limits that each child's deadline is later taken from;
            // without the option those are fitted to the work.
            if (!read_count(value.c_str(), 1000000, chosen.limits.timeout))
                return bad("--timeout takes a whole number of seconds from 1 to 1000000, not \"" + value + "\"");
            break;
        }
    }
    // Reported after the loop, so that problems with the arguments the walk did deliver come
    // first.
    if (!walk.fault.empty())
        return bad(walk.fault);
    // The flags count as 0 or 1, so the sum is the number of arguments permitted: 2 for --collect
    // DIR --strict. A generator's name or any other option makes the count too high, and so does
    // --strict given twice.
    if (chosen.mode == report_mode::collect && walk.arguments.size() != 1u + chosen.strict + chosen.detail)
        return bad("--collect DIR takes nothing else but --strict and --detail: the plan in DIR says what to report");
    // Exactly the option and its key. The test for an empty key is still needed: --run-job DIR
    // --strict also has two arguments but names no job.
    if (chosen.mode == report_mode::run_job && (walk.arguments.size() != 2 || chosen.job.empty()))
        return bad("--run-job DIR KEY takes a KEY of DIR/jobs.txt and nothing else");
    // Only a plan writes its folder's name into a job list and a script, so the other modes accept
    // such names.
    if (chosen.mode == report_mode::plan) {
        const std::string unfit = unplannable(chosen.out);
        if (!unfit.empty())
            return bad("--plan: the folder's name holds " + unfit +
                       ", which no line of a job list or of a scheduler's script can hold");
    }
    // A stream under a generator's name would pass for that generator.
    for (const user_stream& stream : chosen.streams)
        if (find_generator(stream.name.c_str()) != nullptr)
            return bad("--stream: the name \"" + stream.name +
                       "\" is a generator of the suite; give the stream another name");
    // A stream whose picture would take the file of another's spectrum.
    for (const user_stream& stream : chosen.streams) {
        // A stream called mine.spectrum would have its picture in mine.spectrum.png, where the
        // spectrum of mine belongs. The names include generators with a picture and every user
        // stream, so the order in which the two were given does not matter.
        std::vector<std::string> names;
        for (const generator_row* row : chosen.rows)
            if (has_picture(*row))
                names.push_back(row->name);
        for (const user_stream& other : chosen.streams)
            names.push_back(other.name);
        for (const std::string& name : names)
            if (picture_file(stream.name) == spectrum_file(name))
                return bad("--stream: the name \"" + stream.name + "\" would take " + name + "'s spectrum file, " +
                           spectrum_file(name));
    }
    // The whole suite is the default only when nothing was named: a --stream or --file alone is
    // reported by itself. Filling the rows this late skips none of the name checks above, as those
    // concern user streams and there are none in this case.
    if (chosen.rows.empty() && chosen.streams.empty())
        for (const generator_row& row : generator_table)
            chosen.rows.push_back(&row);
    // Zero can only mean that the option was absent, since read_count() takes nothing below 1. The
    // processors are counted only when needed.
    if (chosen.jobs == 0)
        chosen.jobs = processors_available();
    if (chosen.epochs == 0)
        chosen.epochs = default_epochs;
    return parsed;
}
