/*
 * Spreads a battery over a folder that separate processes can work through: plan.json records what
 * it was made from, jobs.txt holds one command line a job. A plan run claims the folder in
 * prepare_output and writes the list in after_report. Each line comes back through
 * run_planned_job, which parses the recorded arguments again, rebuilds the same jobs and picks its
 * own by key. A collect takes its options from plan.json, then adds the jobs its results call for
 * and says what is still open. The identity text ties these steps together: a folder whose
 * recorded identity differs is refused.
 */
#include "prngreport/plan.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string_view>
#include <sys/stat.h>

#include "platform/error_output.h"
#include "platform/whole_file.h"
#include "prngreport/columns/stream_columns.h"
#include "prngreport/engines/dieharder/dieharder.h"
#include "prngreport/engines/practrand_engine.h"
#include "prngreport/engines/run_engines.h"
#include "prngreport/jobs/progress.h"
#include "prngreport/jobs/result_files.h"
#include "prngreport/jobs/run_jobs.h"
#include "prngreport/messages/say.h"
#include "prngreport/model/json_bytes.h"
#include "prngreport/process/find_program.h"
#include "prngreport/process/shell_words.h"
#include "prngreport/process/spawn.h"
#include "prngreport/report/output_directory.h"
#include "prngreport/report/outputs.h"
#include "prngreport/stored_columns.h"

namespace {

using json = nlohmann::ordered_json;

// 2: each result a checked KEY.json, each job a line of the suite's runner.
constexpr int plan_schema = 2;

// A program told apart from another build of it: its path, size and time
// of change.
json program_identity(const std::string& path)
{
    // A program that is not there still gets an identity, with found false, so a plan made without
    // it differs from one made after it was installed.
    struct stat status {};
    if (path.empty() || stat(path.c_str(), &status) != 0)
        return {{"path", json_of_bytes(path)}, {"found", false}};
    return {{"path", json_of_bytes(path)},
            {"size", status.st_size},
            {"modified", std::to_string(status.st_mtim.tv_sec) + "." + std::to_string(status.st_mtim.tv_nsec)}};
}

// RNG_test as the options find it: "" for none.
std::string practrand_path(const options& chosen)
{
    // The reason for finding none is dropped here; callers only see the empty path.
    std::string missing;
    return practrand_program(chosen.practrand, missing);
}

// The program an engine of the table runs, as the messages name it.
std::string program_of(const std::string& engine)
{
    for (const struct engine* each : engine_table())
        if (engine == each->name)
            return each->program;
    // An engine that is not in the table goes by its own name, so a message always has something
    // to call it.
    return engine;
}

// The folder's absolute path, as every line of its job list names it.
bool absolute_path(const std::string& directory, std::string& path, std::string& why)
{
    // Given a null buffer, realpath allocates the result itself, which is why it is freed below
    // once copied. It needs the folder to exist and resolves symbolic links, so every line names
    // the same path however the folder was given.
    char* whole = realpath(directory.c_str(), nullptr);
    if (whole == nullptr) {
        why = "cannot find " + directory + ": " + system_reason(errno);
        return false;
    }
    path = whole;
    std::free(whole);
    return true;
}

}  // namespace

// The identity is compared as text, so it depends on the ordered json type and on the compact
// dump: the same options must give the same bytes. Time limits, the number of jobs, epochs,
// --strict and --detail are left out, so changing those does not make another plan. Rows and
// streams keep their order, so the same names in another order do.
std::string plan_identity(const options& chosen)
{
    json streams = json::array();
    // A stream's width is named only where it is not bytes, so that a plan
    // made before widths were given is still the same plan.
    for (const user_stream& stream : chosen.streams) {
        // A command may hold bytes that are not UTF-8, which a json string cannot carry as they
        // are.
        json each = {{"name", stream.name}, {"command", json_of_bytes(stream.command)}};
        // A stream of 32-bit words adds "word_bits":32; one of bytes adds nothing.
        if (stream.word_bits != 8)
            each["word_bits"] = stream.word_bits;
        // A file that has changed length since is another plan's.
        if (!stream.file.empty())
            each["file_bytes"] = stream.file_bytes;
        streams.push_back(each);
    }
    json rows = json::array();
    for (const generator_row* row : chosen.rows)
        rows.push_back(row->name);
    // Asking for no RNG_test gives the string "none", while looking for it in vain gives an object
    // with found false, so the two are different plans. Rebuilding prngreport or samplestream
    // changes their size or time and so makes another plan too.
    return json{{"prngreport", program_identity(suite_program("prngreport"))},
                {"samplestream", program_identity(suite_program("samplestream"))},
                {"dieharder", program_identity(find_program("dieharder"))},
                {"battery", battery_choice_name(chosen.battery)},
                {"to", chosen.to},
                {"practrand", chosen.practrand == "none" ? json("none") : program_identity(practrand_path(chosen))},
                {"rows", rows},
                {"streams", streams}}
        .dump(-1, ' ', false, json::error_handler_t::replace);
}

// The result store and the columns files are both given this digest, so it has to be taken from
// the very text that claim_plan compared.
std::string plan_digest(const std::string& identity)
{
    return text_digest(identity);
}

bool claim_plan(const std::string& directory, const std::string& identity, const std::vector<std::string>& arguments,
                std::string& why)
{
    const std::string path = directory + "/plan.json";
    std::string text;
    if (read_text_file(path, text)) {
        // With exceptions turned off, a damaged file gives a discarded value, which must be tested
        // before anything is looked up in it.
        const json recorded = json::parse(text, nullptr, false);
        if (!recorded.is_discarded() && recorded.is_object() && recorded.value("schema", 0) == 1) {
            why = directory + " holds a plan of an earlier layout (" + path +
                  ": schema 1, its results as KEY.out files); give another folder, or remove " + directory +
                  "/results and " + path;
            return false;
        }
        // The recorded part is dumped with the same settings as plan_identity used, so equal plans
        // give equal text although plan.json itself is indented.
        if (recorded.is_discarded() || !recorded.contains("made_from") ||
            recorded["made_from"].dump(-1, ' ', false, json::error_handler_t::replace) != identity) {
            why = directory + " holds the results of another plan (" + path +
                  ": another build, other generators or another battery); give another folder, or remove " + directory +
                  "/results and " + path;
            return false;
        }
        return true;
    }
    // A results folder that is there already is no error, since prepare_output may have just made
    // it.
    if (mkdir((directory + "/results").c_str(), 0777) != 0 && errno != EEXIST) {
        why = "cannot make " + directory + "/results";
        return false;
    }
    json kept = json::array();
    for (const std::string& argument : arguments)
        kept.push_back(json_of_bytes(argument));
    // The identity goes in as parsed json rather than as a string, which keeps plan.json readable.
    // The arguments are kept beside it because the identity alone does not hold what a job needs,
    // such as its time limits.
    const json plan = {{"schema", plan_schema}, {"made_from", json::parse(identity)}, {"arguments", kept}};
    return write_text_file(path, plan.dump(2, ' ', false, json::error_handler_t::replace) + "\n", why);
}

// The setup keeps the pointer to the listing, not a copy, so the listing must outlive it.
engine_setup engine_setup_of(const options& chosen, const dieharder_listing* listing)
{
    engine_setup setup;
    setup.battery = chosen.battery;
    setup.listing = listing;
    setup.to = chosen.to;
    setup.practrand = practrand_path(chosen);
    setup.limits = chosen.limits;
    setup.jobs = chosen.jobs;
    return setup;
}

// Called when the plan is written and again by every job of it, which finds itself in the list by
// key. The keys must therefore come out the same for the same options and listing.
std::vector<engine_job> planned_jobs(const options& chosen, const dieharder_listing& listing, std::string& why)
{
    const report_streams streams =
        streams_to_test(records_of(chosen.rows, chosen.streams), suite_program("samplestream"));
    engine_setup setup = engine_setup_of(chosen, &listing);
    // Each job of a plan runs alone on its line.
    setup.jobs = 1;
    // Every engine's jobs in one list, the longest first.
    std::vector<engine_job> jobs = engine_jobs(streams.sources, setup, why);
    // Only an empty `why` is filled in, so that a reason given by engine_jobs is kept. Callers
    // must pass `why` in empty.
    if (jobs.empty() && why.empty())
        why = "it would hold no job: no stream to test";
    return jobs;
}

// Writes the job list and the script that runs one line of it as an array task. Task N runs line N
// of jobs.txt, counted from 1, so the array's upper end is the number of jobs and each job must
// stay on one line.
bool write_jobs(const std::string& directory, const std::vector<engine_job>& jobs, std::string& why)
{
    std::string plan;
    if (!absolute_path(directory, plan, why))
        return false;
    const std::string prngreport = suite_program("prngreport");
    std::string text;
    for (const engine_job& job : jobs)
        text += job_line(prngreport, plan, job) + "\n";
    // sbatch reads an #SBATCH line's value as a shell would a word in double
    // quotes, and the output's name by its own patterns, in which %% is %.
    std::string output;
    // Quotes and backslashes get a backslash, and a percent sign is doubled: a folder /a/50%"x
    // becomes /a/50%%\"x. The pattern added after the loop keeps its single percent signs, because
    // there sbatch is meant to put in the job and task numbers.
    for (const char c : plan) {
        if (c == '"' || c == '\\')
            output += '\\';
        output += c == '%' ? std::string("%%") : std::string(1, c);
    }
    output += "/slurm-%A_%a.out";
    const std::string array = "#!/bin/sh\n"
                              "# One line of jobs.txt a task: sbatch --array=1-" +
                              std::to_string(jobs.size()) + "%M " + shell_word(plan + "/slurm-array.sh") +
                              "\n"
                              "#SBATCH --job-name=prngreport\n"
                              "#SBATCH --output=\"" +
                              output +
                              "\"\n"
                              "line=$(sed -n \"${SLURM_ARRAY_TASK_ID}p\" " +
                              shell_word(plan + "/jobs.txt") +
                              ")\n"
                              "exec /bin/sh -c \"$line\"\n";
    if (!write_text_file(directory + "/jobs.txt", text, why) ||
        !write_text_file(directory + "/slurm-array.sh", array, why))
        return false;
    chmod((directory + "/slurm-array.sh").c_str(), 0755);
    return true;
}

// Reads back the command line that claim_plan recorded. On failure `arguments` may hold only the
// part read so far, so it is of use only when this returns true.
bool plan_arguments(const std::string& directory, std::vector<std::string>& arguments, std::string& why)
{
    std::string text;
    if (!read_text_file(directory + "/plan.json", text)) {
        why =
            "no plan in " + directory + " (" + directory + "/plan.json); make one with prngreport --plan " + directory;
        return false;
    }
    const json plan = json::parse(text, nullptr, false);
    if (plan.is_discarded() || !plan.contains("arguments") || !plan["arguments"].is_array()) {
        why = directory + "/plan.json is not a plan of prngreport";
        return false;
    }
    arguments.clear();
    // Each argument is turned back into its exact bytes, straight into the string just added to
    // the list.
    for (const json& kept : plan["arguments"])
        if (!bytes_of_json(kept, arguments.emplace_back())) {
            why = directory + "/plan.json is not a plan of prngreport";
            return false;
        }
    return true;
}

// The numbers shown must match the list on disk, so this takes the same jobs that write_jobs was
// given. The folder is quoted for the shell in the commands but printed plainly in the sentences.
std::string plan_commands(const options& chosen, const std::vector<engine_job>& jobs)
{
    const std::string folder = shell_word(chosen.out);
    return estimate_line("plan", "jobs", as_expected(jobs), chosen.jobs, machine_share{}) +
           "\nthe jobs run the longest first (in a full battery nothing ends for\n"
           "minutes); they are the lines of " +
           chosen.out +
           "/jobs.txt; run them with\n"
           "    parallel --bar -j " +
           std::to_string(chosen.jobs) + " < " + folder +
           "/jobs.txt\n"
           "or\n"
           "    sbatch --array=1-" +
           std::to_string(jobs.size()) + "%M " + folder +
           "/slurm-array.sh\n"
           "then\n"
           "    " +
           suite_program_from_root("prngreport") + " --collect " + folder;
}

// Returns an empty string when nothing is missing or bad, which after_report takes to mean that
// the plan is done.
std::string plan_not_done(const options& chosen, const report& whole)
{
    std::string lines;
    for (const generator_report& generator : whole.generators)
        for (const bool full_form : {false, true}) {
            const stream_outcome& stream = full_form ? generator.streams.full : generator.streams.sample;
            const std::string name = "\n    " + generator.name + (full_form ? ", full: " : ", sample: ");
            // An engine judged by its tests says how many are missing, the
            // others that their one result is.
            for (const bool by_test : {true, false})
                for (const engine_result& result : stream.engines) {
                    // Two passes over the same results put the engines judged by test first and
                    // the others after them. A result that is both incomplete and bad is told only
                    // as missing.
                    if (result.by_test != by_test)
                        continue;
                    const std::string said = by_test ? "" : program_of(result.engine) + ": ";
                    if (by_test && result.judged == verdict::incomplete)
                        lines += name + result.missing;
                    else if (result.judged == verdict::incomplete)
                        lines += name + program_of(result.engine) + "'s result missing";
                    else if (result.bad_result)
                        lines += name + said + result.problem;
                }
        }
    if (lines.empty())
        return "";
    const std::string folder = shell_word(chosen.out);
    return "the plan in " + chosen.out + " is not done:" + lines +
           "\nrun the rest with (a job whose result is in ends at once)\n"
           "    parallel --bar -j " +
           std::to_string(chosen.jobs) + " < " + folder +
           "/jobs.txt\n"
           "then again\n"
           "    " +
           suite_program_from_root("prngreport") + " --collect " + folder;
}

namespace {

// The jobs that a collect of the plan leaves to its job list, as its kept
// results call for them (a suspect result's re-test), found as the collect
// finds them.
std::vector<engine_job> jobs_called_for(const options& chosen, const dieharder_listing& listing,
                                        const result_store& store)
{
    // These records belong to this call alone. The phases run over them in turn, so a later phase
    // sees what an earlier one made of the kept results.
    std::vector<generator_report> generators = records_of(chosen.rows, chosen.streams);
    engines_listed(generators);
    std::vector<engine_job> still;
    engine_run run;
    run.setup = engine_setup_of(chosen, &listing);
    run.store = store;
    // With this false and a list given, a job without a kept result is listed rather than run.
    run.run_missing = false;
    run.still_to_run = &still;
    for (const std::string& phase : engine_phases())
        run_phase(phase, generators, suite_program("samplestream"), run);
    return still;
}

// The jobs added to the plan's list that it does not hold yet, by their
// keys; `said` tells how many, what they are (`what`), and how to run them.
bool add_jobs(const std::string& directory, const std::vector<std::string>& keys, const std::string& what,
              std::string& said, std::string& why)
{
    if (keys.empty())
        return true;
    std::string plan;
    if (!absolute_path(directory, plan, why))
        return false;
    std::string text;
    if (!read_text_file(directory + "/jobs.txt", text)) {
        why = "cannot read " + directory + "/jobs.txt";
        return false;
    }
    // A last line without its newline would run together with the first line added, and would not
    // be counted.
    if (!text.empty() && text.back() != '\n')
        text += '\n';
    size_t lines = static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
    const size_t first = lines + 1;
    const std::string prngreport = suite_program("prngreport");
    for (const std::string& key : keys) {
        const std::string line = job_line(prngreport, plan, key) + "\n";
        // The whole line is compared, so this relies on job_line giving the same text here as in
        // write_jobs. A key given twice is found the second time, as the first has joined the text
        // by then.
        if (text.find(line) != std::string::npos)
            continue;
        text += line;
        ++lines;
    }
    if (lines >= first && !write_text_file(directory + "/jobs.txt", text, why))
        return false;
    if (lines >= first)
        said = "--collect runs no job: the " + std::to_string(lines - first + 1) + " that its results call for\n    (" +
               what + ") are added to " + directory + "/jobs.txt, lines " + std::to_string(first) + " to " +
               std::to_string(lines) + "\n    (sbatch --array=" + std::to_string(first) + "-" + std::to_string(lines) +
               "%M " + shell_word(directory + "/slurm-array.sh") + "); run them, then collect again";
    return true;
}

// The job of a --stream's columns: measured as the one-command run measures
// them, and kept for the collect; at once where they are kept already.
int run_columns_job(const std::string& directory, const options& chosen, const user_stream& stream,
                    const std::string& plan)
{
    report alone;
    alone.epochs = chosen.epochs;
    alone.generators = records_of({}, {stream});
    const std::string path = stream_columns_path(directory, stream.name);
    std::string why;
    if (load_columns_file(path, plan, alone, why))
        return 0;
    // A file that is not there is the usual case and passes in silence; any other reason is told
    // before measuring again. The test relies on the exact wording that load_columns_file uses.
    if (why != path + ": not there")
        say(why + "; measured again");
    measure_streams(alone.generators, suite_program("samplestream"), chosen.epochs, find_program("ent"), chosen.limits,
                    1);
    if (!store_columns_file(path, plan, alone, why)) {
        say(stream_columns_key(stream.name) + ": its columns not kept: " + why);
        return 1;
    }
    return 0;
}

}  // namespace

// Runs one line of the job list and returns its exit status: 0 when the result is kept, 2 when the
// plan has no such key, 1 for any other failure.
int run_planned_job(const std::string& directory, const std::string& key)
{
    auto fail = [](const std::string& text, int code) {
        say(text);
        return code;
    };
    std::vector<std::string> arguments;
    std::string why;
    if (!plan_arguments(directory, arguments, why))
        return fail(why, 1);
    const parsed_command_line planned = parse_command_line(arguments);
    if (planned.outcome != parsed_command_line::run)
        return fail(directory + "/plan.json: " + planned.message, 1);
    const std::string identity = plan_identity(planned.chosen);
    // This stops a job whose programs have changed since the plan was made, before its result
    // could mix with those of the earlier build.
    if (!claim_plan(directory, identity, arguments, why))
        return fail(why, 1);
    // Columns jobs are not among the engines' jobs, so their keys are looked for first, and the
    // dieharder listing is not needed for them.
    for (const user_stream& stream : planned.chosen.streams)
        if (key == stream_columns_key(stream.name))
            return run_columns_job(directory, planned.chosen, stream, plan_digest(identity));
    const dieharder_listing listing = planned.chosen.battery == battery_choice::full
                                          ? list_dieharder(planned.chosen.limits.query())
                                          : dieharder_listing{};
    const std::vector<engine_job> jobs = planned_jobs(planned.chosen, listing, why);
    if (jobs.empty())
        return fail(why, 1);
    const result_store store{directory, plan_digest(identity)};
    auto named = [&](const engine_job& each) { return each.key == key; };
    auto job = std::find_if(jobs.begin(), jobs.end(), named);
    // A line that a collect added: a job its kept results call for.
    std::vector<engine_job> called_for;
    // `called_for` is declared outside this block because `job` points into it when the job is run
    // below.
    if (job == jobs.end()) {
        called_for = jobs_called_for(planned.chosen, listing, store);
        job = std::find_if(called_for.begin(), called_for.end(), named);
        if (job == called_for.end())
            return fail("no job " + key + " in the plan in " + directory, 2);
    }
    const test_run run = run_and_keep(*job, store);
    if (!run.problem.empty())
        return fail(key + ": " + run.problem, 1);
    // Done means its result is there for --collect to take.
    test_run kept;
    // The result is read back through the store, so a failure to keep it shows as a failed job and
    // not as a gap found by the next collect.
    if (load_result(store, *job, kept, why) != kept_result::good)
        return fail(key + ": its result is not kept" + (why.empty() ? "" : ": " + why), 1);
    return 0;
}

// Replaces the options of a --collect by those the plan was made with, so that its identity and
// jobs come out the same.
bool collected_options(options& chosen, std::string& why)
{
    std::vector<std::string> arguments;
    if (!plan_arguments(chosen.out, arguments, why))
        return false;
    const parsed_command_line planned = parse_command_line(arguments);
    if (planned.outcome != parsed_command_line::run) {
        why = chosen.out + "/plan.json: " + planned.message;
        return false;
    }
    // These are saved before the assignment overwrites them. The folder is the one named now,
    // whatever the plan's own arguments call it, and --strict or --detail holds if given either
    // then or now.
    const std::string folder = chosen.out;
    const bool strict = chosen.strict, detail = chosen.detail;
    chosen = planned.chosen;
    chosen.out = folder;
    chosen.strict = chosen.strict || strict;
    chosen.detail = chosen.detail || detail;
    chosen.mode = report_mode::collect;
    return true;
}

// The order matters: whose folder it is gets settled before anything is written there, and the
// folder is held before plan.json is read or made. Each failure leaves its reason in `why`.
bool prepare_output(const options& chosen, std::string& why)
{
    std::string reason;
    // A folder of the user's own is never written over; a plan to collect
    // is the suite's by its plan.json.
    if (chosen.mode != report_mode::collect && !directory_is_ours(chosen.out, why))
        return false;
    if (!prepare_output_directory(chosen.out,
                                  output_size_bound(records_of(chosen.rows, chosen.streams), chosen.battery), reason)) {
        why = "cannot write to " + chosen.out + ": " + reason;
        return false;
    }
    if (!hold_directory(chosen.out, why))
        return false;
    // The size bound was asked of the whole folder above, so nothing more is asked for here.
    if (chosen.mode != report_mode::collect && !prepare_output_directory(chosen.out + "/results", 0, reason)) {
        why = "cannot keep results in " + chosen.out + "/results: " + reason;
        return false;
    }
    // For a collect this is the check that the programs and options still match the recorded plan.
    return claim_plan(chosen.out, plan_identity(chosen), chosen.command_line, why);
}

// `said` should come in empty: the collect branch tests it to see whether add_jobs had anything to
// tell.
bool after_report(const options& chosen, const dieharder_listing& listing, const report& whole,
                  const std::vector<engine_job>& still_to_run, std::string& said, std::string& why)
{
    if (chosen.mode == report_mode::collect) {
        // The re-tests its results call for, and the columns of a --stream
        // that neither the plan's columns.json nor a job of its own kept.
        std::vector<std::string> keys;
        for (const engine_job& job : still_to_run)
            keys.push_back(job.key);
        for (const std::string& name : whole.columns_to_run)
            keys.push_back(stream_columns_key(name));
        std::vector<std::string> kinds;
        if (!still_to_run.empty())
            kinds.push_back("re-tests of suspect results");
        if (!whole.columns_to_run.empty())
            kinds.push_back(whole.columns_to_run.size() == 1 ? "the columns of a --stream"
                                                             : "the columns of --streams");
        // It is empty only when there are no keys, and then add_jobs returns before using it.
        const std::string what = kinds.size() == 2 ? kinds[0] + ", " + kinds[1] : kinds.empty() ? "" : kinds[0];
        if (!add_jobs(chosen.out, keys, what, said, why)) {
            why = "the jobs still to run not added: " + why;
            return false;
        }
        const std::string not_done = plan_not_done(chosen, whole);
        // Where both have something to say, the added jobs come first and the open results after
        // them.
        said = said.empty() ? not_done : not_done.empty() ? said : said + "\n" + not_done;
    }
    if (chosen.mode != report_mode::plan)
        return true;
    std::vector<engine_job> jobs = planned_jobs(chosen, listing, why);
    // A plan made again where some of its jobs have run lists the rest,
    // and estimates them, by what those took here.
    expect_measured(jobs, kept_durations(chosen.out));
    // planned_jobs sorted by the first estimates, so the list is sorted again once measured times
    // have replaced some of them.
    longest_first(jobs);
    if (jobs.empty() || !write_jobs(chosen.out, jobs, why)) {
        why = "the plan not written: " + why;
        return false;
    }
    said = plan_commands(chosen, jobs);
    return true;
}
