/*
 * Holds the rules that turn figures into verdicts and keep each generator's record consistent.
 * Records start from rows and streams; a stream's test results are then judged together as one
 * family, since each adjusted value depends on all the others. A suspect result can afterwards be
 * settled by its re-run, and the worst verdict taken over the list. Engine results are looked up
 * by name within a stream, and the failure check reads the filled record at the end.
 */
#include "prngreport/model/report.h"

#include <algorithm>
#include <cmath>

const char* battery_choice_name(battery_choice choice)
{
    switch (choice) {
    case battery_choice::none: return "none";
    case battery_choice::brief: return "brief";
    case battery_choice::full: return "full";
    }
    return "";
}

bool white_count_flagged(const white_count& count)
{
    // A family verdict outranks the raw z: a count with z = 5 that was judged PASSED is not
    // flagged. Unjudged, z = 4 exactly is not flagged either, as the comparison is strict.
    if (count.judged != verdict::not_run)
        return statistic_flagged(count.judged);
    return std::fabs(count.z) > white_z_flag;
}

bool statistic_flagged(verdict judged)
{
    return judged == verdict::suspect || judged == verdict::failed;
}

const char* verdict_name(verdict judged)
{
    switch (judged) {
    case verdict::not_run: return "not run";
    case verdict::error: return "ERROR";
    case verdict::incomplete: return "PARTIAL";
    case verdict::passed: return "PASSED";
    case verdict::suspect: return "SUSPECT";
    case verdict::failed: return "FAILED";
    }
    return "";
}

void mark_incomplete(engine_result& result, const std::string& missing)
{
    result.judged = verdict::incomplete;
    result.missing = missing;
    result.problem = "incomplete: " + missing;
}

std::string reason_or_not_run(const std::string& problem)
{
    return problem.empty() ? verdict_name(verdict::not_run) : problem;
}

const char* assessment_name(assessment said)
{
    switch (said) {
    case assessment::passed: return "PASSED";
    case assessment::weak: return "WEAK";
    case assessment::failed: return "FAILED";
    }
    return "";
}

std::optional<assessment> assessment_named(std::string_view word)
{
    // Compares with the names that assessment_name gives, so reading and printing share one
    // spelling; case matters.
    for (const assessment said : {assessment::passed, assessment::weak, assessment::failed})
        if (word == assessment_name(said))
            return said;
    return std::nullopt;
}

std::vector<generator_report> records_of(const std::vector<const generator_row*>& rows,
                                         const std::vector<user_stream>& streams)
{
    std::vector<generator_report> records;
    // The record borrows the row, which must outlive it. Fields that only streams have keep their
    // defaults, and a null row is what later marks a user's stream.
    for (const generator_row* row : rows) {
        generator_report& record = records.emplace_back();
        record.row = row;
        record.name = row->name;
    }
    for (const user_stream& stream : streams) {
        generator_report& record = records.emplace_back();
        record.name = stream.name;
        record.command = stream.command;
        record.word_bits = stream.word_bits;
        record.file = stream.file;
        record.file_bytes = stream.file_bytes;
        record.seeds_of = stream.seeds_of;
        record.seeds = stream.seeds;
    }
    return records;
}

std::string too_short_text(uint64_t needed, uint64_t file_bytes)
{
    return "needs " + std::to_string(needed) + " bytes, the file has " + std::to_string(file_bytes);
}

bool quoted_words(const generator_report& generator)
{
    return !generator.file.empty() || !generator.seeds.empty();
}

bool has_picture(const generator_report& generator)
{
    // The null test comes first, as a user's stream has no row to read.
    return generator.row == nullptr || generator.row->viewer_command_id != 0;
}

verdict judged_by(double adjusted)
{
    switch (verdict_of(adjusted)) {
    case rule_verdict::failed: return verdict::failed;
    case rule_verdict::suspect: return verdict::suspect;
    case rule_verdict::passed: break;
    }
    return verdict::passed;
}

void judge_results(std::vector<test_outcome>& tests)
{
    // All q-values are gathered before any is judged, because Holm's correction ranks the whole
    // family. A p of 0.999 gives q = 0.002, as extreme as p = 0.001. With q-values 0.01 and 0.04
    // the smaller is doubled to 0.02 and the larger stays 0.04, so adding or dropping a test can
    // change the verdicts of others.
    std::vector<double> q;
    for (test_outcome& test : tests) {
        test.q = two_sided(test.p);
        q.push_back(test.q);
    }
    const std::vector<double> adjusted = holm_adjusted(q);
    for (size_t i = 0; i < tests.size(); ++i) {
        tests[i].adjusted = adjusted[i];
        tests[i].judged = judged_by(adjusted[i]);
    }
}

verdict settled(const test_outcome& test)
{
    // Only a SUSPECT result can be changed by its re-run; PASSED and FAILED stand whatever a
    // re-run found. The re-run's own adjusted value must be filled in before this is called.
    if (test.judged != verdict::suspect || !test.rerun || !test.rerun->problem.empty())
        return test.judged;
    return judged_by(test.rerun->adjusted);
}

verdict worst_of(const std::vector<test_outcome>& tests)
{
    // An empty list comes out as PASSED, so the caller must know that tests ran. This reads each
    // verdict as stored and does not consult re-runs.
    verdict worst = verdict::passed;
    for (const test_outcome& test : tests) {
        if (test.judged == verdict::failed)
            return verdict::failed;
        if (test.judged == verdict::suspect)
            worst = verdict::suspect;
    }
    return worst;
}

engine_result& engine_named(stream_outcome& stream, std::string_view engine)
{
    for (engine_result& result : stream.engines)
        if (result.engine == engine)
            return result;
    // Adding may move the whole vector, so references from earlier calls for this stream can
    // dangle once a new engine is added.
    engine_result& added = stream.engines.emplace_back();
    added.engine = engine;
    return added;
}

const engine_result* find_engine(const stream_outcome& stream, std::string_view engine)
{
    for (const engine_result& result : stream.engines)
        if (result.engine == engine)
            return &result;
    return nullptr;
}

engine_result& put_engine(stream_outcome& stream, std::string_view engine, engine_result result)
{
    // The name is set first because the assignment below replaces the entire entry, its name
    // included.
    result.engine = engine;
    return engine_named(stream, engine) = std::move(result);
}

std::vector<std::string> tests_judged(const engine_result& result, verdict judged)
{
    std::vector<std::string> names;
    // A test with several result lines is listed once, at its first line with this verdict; its
    // other lines may have been judged differently.
    for (const test_outcome& test : result.tests)
        if (test.judged == judged && std::find(names.begin(), names.end(), test.test) == names.end())
            names.push_back(test.test);
    return names;
}

bool has_failure(const generator_report& generator)
{
    // An unmeasured cost counts only for a row of the suite, while an unmeasured rate counts only
    // when a reason was recorded. A picture missing because the file is too short is no failure.
    if ((generator.row != nullptr && !generator.cost.measured) ||
        (!generator.rate.measured && !generator.rate.problem.empty()) ||
        (!generator.picture.problem.empty() && !generator.picture.too_short) ||
        generator.ent.state == ent_figures::failed)
        return true;
    // A FAILED verdict is a finding about the generator, not a failure of the report, so only
    // ERROR and PARTIAL count here. The list holds pointers, which avoids copying both outcomes.
    for (const stream_outcome* stream : {&generator.streams.sample, &generator.streams.full})
        for (const engine_result& engine : stream->engines)
            if (engine.judged == verdict::error || engine.judged == verdict::incomplete)
                return true;
    return false;
}
