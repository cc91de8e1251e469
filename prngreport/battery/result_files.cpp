/*
 * Keeps each test's result as a pair of files under DIR/results and reads it back. store_result
 * and the shell line of result_job leave the same two names, KEY.count and then KEY.out, and
 * load_result takes the presence of KEY.out as the sign of a finished test. The order of the two
 * writes is therefore part of the format.
 */
#include "prngreport/battery/result_files.h"

#include <fstream>
#include <sstream>

#include "platform/whole_file.h"
#include "prngreport/process/shell_words.h"

namespace {

std::string results_of(const std::string& directory)
{
    return directory + "/results";
}

}  // namespace

bool read_text_file(const std::string& path, std::string& text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    // An empty file is still a success: the text comes back empty and the result is true.
    std::ostringstream whole;
    whole << in.rdbuf();
    text = whole.str();
    return true;
}

bool write_text_file(const std::string& path, const std::string& text, std::string& why)
{
    char reason[256];
    if (write_whole_file(path.c_str(), reinterpret_cast<const uint8_t*>(text.data()),
                         static_cast<uint32_t>(text.size()), reason, sizeof reason))
        return true;
    // `why` is touched only on failure, so a caller may test it for being empty after several
    // writes.
    why = path + " not written: " + reason;
    return false;
}

std::string result_key(const stream_source& source, const test_request& request)
{
    std::string key = source.row ? std::string(source.row->name) + (source.full_form ? ".full" : ".sample")
                                 : source.label + ".stream";
    key += ".d" + std::to_string(request.test.number);
    if (request.test.ntuple >= 0)
        key += "n" + std::to_string(request.test.ntuple);
    if (request.skip > 0 || request.psamples > 0)
        key += ".skip" + std::to_string(request.skip) + "p" + std::to_string(request.psamples);
    return key;
}

bool load_result(const std::string& directory, const std::string& key, const test_request& request, test_run& run)
{
    std::string output, count;
    if (!read_text_file(results_of(directory) + "/" + key + ".out", output))
        return false;
    // A count that cannot be read does not fail the load; bytes_written is then given empty text.
    read_text_file(results_of(directory) + "/" + key + ".count", count);
    // The verdict on the output stays in run.problem: true from here means that a result was kept,
    // not that it was a good one.
    read_test_output(output, request, bytes_written(count), run);
    return true;
}

bool store_result(const std::string& directory, const std::string& key, const test_run& run, std::string& why)
{
    const std::string base = results_of(directory) + "/" + key;
    // The && stops at the first failure, so a count that could not be written leaves no new .out
    // to mark the test as done.
    return write_text_file(base + ".count", "samplestream: " + std::to_string(run.bytes_drawn) + " bytes written\n", why) &&
           write_text_file(base + ".out", run.output, why);
}

std::string result_job(const std::string& directory, const std::string& key, const stream_source& source,
                       const test_request& request, battery_choice choice, const std::string& dieharder)
{
    std::vector<std::string> arguments = request_arguments(request, choice);
    // The first argument is the program's name; the caller's path replaces it, since a scheduler's
    // job may run with another PATH.
    arguments[0] = dieharder;
    const std::vector<std::string> feed = source.command(source, request.skip);
    // The stream's standard error becomes the count. A pipeline's status is that of its last
    // command, so the files get their final names only after dieharder exits with 0; until then
    // they are .tmp files, which load_result does not look at.
    return "cd " + shell_word(results_of(directory)) + " && " + shell_command(feed) + " 2>" + key + ".count.tmp | " +
           shell_command(arguments) + " >" + key + ".out.tmp && mv -f " + key + ".count.tmp " + key + ".count && mv -f " +
           key + ".out.tmp " + key + ".out";
}
