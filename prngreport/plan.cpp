#include "prngreport/plan.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <sys/stat.h>

#include "platform/whole_file.h"
#include "prngreport/battery/battery.h"
#include "prngreport/battery/result_files.h"
#include "prngreport/battery/test_list.h"
#include "prngreport/json_bytes.h"
#include "prngreport/process/find_program.h"
#include "prngreport/process/shell_words.h"

namespace {

using json = nlohmann::ordered_json;

// A program told apart from another build of it: its path, size and time
// of change.
json program_identity(const std::string& path)
{
    struct stat status {};
    if (path.empty() || stat(path.c_str(), &status) != 0)
        return {{"path", json_of_bytes(path)}, {"found", false}};
    return {{"path", json_of_bytes(path)},
            {"size", status.st_size},
            {"modified", std::to_string(status.st_mtim.tv_sec) + "." + std::to_string(status.st_mtim.tv_nsec)}};
}

}  // namespace

std::string plan_identity(const options& chosen, const std::string& samplestream)
{
    json streams = json::array();
    for (const user_stream& stream : chosen.streams)
        streams.push_back({{"name", stream.name}, {"command", json_of_bytes(stream.command)}});
    json rows = json::array();
    for (const generator_row* row : chosen.rows)
        rows.push_back(row->name);
    return json{{"prngreport", program_identity(own_directory() + "/prngreport")},
                {"samplestream", program_identity(samplestream)},
                {"dieharder", program_identity(find_program("dieharder"))},
                {"battery", battery_choice_name(chosen.battery)},
                {"rows", rows},
                {"streams", streams}}
        .dump(-1, ' ', false, json::error_handler_t::replace);
}

bool claim_plan(const std::string& directory, const std::string& identity, const std::vector<std::string>& arguments,
                std::string& why)
{
    const std::string path = directory + "/plan.json";
    std::string text;
    if (read_text_file(path, text)) {
        const json recorded = json::parse(text, nullptr, false);
        if (recorded.is_discarded() || !recorded.contains("made_from") || recorded["made_from"].dump() != identity) {
            why = directory + " holds the results of another plan (" + path +
                  ": another build, other generators or another battery); give another folder, or remove " +
                  directory + "/results and " + path;
            return false;
        }
        return true;
    }
    if (mkdir((directory + "/results").c_str(), 0777) != 0 && errno != EEXIST) {
        why = "cannot make " + directory + "/results";
        return false;
    }
    json kept = json::array();
    for (const std::string& argument : arguments)
        kept.push_back(json_of_bytes(argument));
    const json plan = {{"schema", 1}, {"made_from", json::parse(identity)}, {"arguments", kept}};
    return write_text_file(path, plan.dump(2, ' ', false, json::error_handler_t::replace) + "\n", why);
}

bool write_jobs(const std::string& directory, const std::vector<generator_report>& lines, battery_choice choice,
                const std::string& samplestream, const deadlines& limits, std::vector<double>& seconds,
                std::string& why)
{
    const std::vector<dieharder_test> tests = battery_tests(choice, limits, why);
    if (tests.empty())
        return false;
    const std::string dieharder = find_program("dieharder");
    struct job {
        double seconds;
        std::string command;
    };
    std::vector<job> list;
    for (const stream_source& source : battery_sources(lines, samplestream))
        for (const dieharder_test& test : tests) {
            const test_request request{test};
            list.push_back({expected_seconds(test),
                            result_job(directory, result_key(source, request), source, request, choice, dieharder)});
        }
    std::stable_sort(list.begin(), list.end(), [](const job& a, const job& b) { return a.seconds > b.seconds; });
    std::string text;
    seconds.clear();
    for (const job& each : list) {
        text += each.command + "\n";
        seconds.push_back(each.seconds);
    }
    const size_t jobs = list.size();
    const std::string array = "#!/bin/sh\n"
                              "# One line of jobs.txt a task: sbatch --array=1-" + std::to_string(jobs) +
                              "%M " + directory + "/slurm-array.sh\n"
                              "#SBATCH --job-name=prngreport\n"
                              "#SBATCH --output=" + directory + "/slurm-%A_%a.out\n"
                              "line=$(sed -n \"${SLURM_ARRAY_TASK_ID}p\" " + shell_word(directory + "/jobs.txt") + ")\n"
                              "exec /bin/sh -c \"$line\"\n";
    if (!write_text_file(directory + "/jobs.txt", text, why) || !write_text_file(directory + "/slurm-array.sh", array, why))
        return false;
    chmod((directory + "/slurm-array.sh").c_str(), 0755);
    return true;
}

bool plan_arguments(const std::string& directory, std::vector<std::string>& arguments, std::string& why)
{
    std::string text;
    if (!read_text_file(directory + "/plan.json", text)) {
        why = "no plan in " + directory + " (" + directory + "/plan.json); make one with prngreport --plan " + directory;
        return false;
    }
    const json plan = json::parse(text, nullptr, false);
    if (plan.is_discarded() || !plan.contains("arguments") || !plan["arguments"].is_array()) {
        why = directory + "/plan.json is not a plan of prngreport";
        return false;
    }
    arguments.clear();
    for (const json& kept : plan["arguments"])
        if (!bytes_of_json(kept, arguments.emplace_back())) {
            why = directory + "/plan.json is not a plan of prngreport";
            return false;
        }
    return true;
}
