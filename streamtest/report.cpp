/*
 * Puts a run's outcome and judgement into words: a line for each length, closing lines, and one
 * JSON object. The functions only read what they are given. A summary's outcome and judgement
 * pointers must be set and belong to the same run, since the JSON reads the adjusted values by the
 * outcome's own indexes. Both the closing lines and the verdict word first check that some test
 * gave a result, so that an empty run is not called passed. The caller chooses the line ending,
 * except for a length's line, which has none.
 */
#include "streamtest/report.h"

#include <nlohmann/json.hpp>

#include "streams/lengths.h"
#include "streamtest/figures.h"

const char* verdict_word(rule_verdict verdict)
{
    switch (verdict) {
    case rule_verdict::failed: return "FAILED";
    case rule_verdict::suspect: return "SUSPECT";
    // Leaves the switch for the return below, which also gives every path a value.
    case rule_verdict::passed: break;
    }
    return "PASSED";
}

namespace {
// A run whose tests gave no result, however many bytes it read, passed
// nothing.
bool untested(const run_outcome& outcome)
{
    // One result at any length is enough; a run with no lengths counts as untested too.
    for (const length_results& length : outcome.lengths)
        if (!length.results.empty())
            return false;
    return true;
}

uint64_t tested_to(const run_summary& run)
{
    return run.outcome->lengths.empty() ? 0 : run.outcome->lengths.back().bytes;
}

}  // namespace

const char* run_verdict_word(const run_outcome& outcome, rule_verdict verdict)
{
    return untested(outcome) ? "UNTESTED" : verdict_word(verdict);
}

std::string length_line(const length_results& length)
{
    std::string line = describe_length(length.bytes) + ": " + std::to_string(length.results.size()) + " results";
    std::string unusual;
    for (const test_result& result : length.results) {
        // Written as a negated comparison, so a q that is not a number is passed over as well.
        if (!(result.q < unusual_below))
            continue;
        // The first unusual result opens the list with "; unusual: ", later ones follow after a
        // comma.
        unusual += (unusual.empty() ? "; unusual: " : ", ") + result.name + ", p = " + describe_p(result.p, result.q);
    }
    return line + (unusual.empty() ? ", none unusual" : unusual);
}

std::string closing_lines(const run_summary& run, const char* line_end)
{
    const run_outcome& outcome = *run.outcome;
    const run_judgement& judged = *run.judged;
    std::string text;
    // These notes on how the run ended come before the verdict and don't replace it: a stopped run
    // can still report a failure.
    if (outcome.interrupted)
        text += "interrupted after " + describe_length(outcome.bytes_read) + " of the stream" + line_end;
    if (outcome.ended_early)
        text += "the stream ended at " + describe_length(outcome.bytes_read) + ", before " + describe_length(run.to) +
                (outcome.problem.empty() ? "" : ": " + outcome.problem) + line_end;
    if (outcome.aborted)
        text += "the run stopped after " + describe_length(outcome.bytes_read) + " of the stream: " + outcome.problem +
                line_end;
    if (judged.fails_at) {
        // Relies on the judgement listing at least one failure whenever fails_at is set.
        const failure& worst = judged.first_failures.front();
        text += "fails at " + describe_length(*judged.fails_at) + ": " + worst.test +
                ", p = " + describe_p(worst.p, worst.q) + line_end;
        return text;
    }
    if (outcome.lengths.empty())
        return text + "nothing tested: " +
               (outcome.aborted ? "the run stopped before its first length"
                                : "the stream ended before its first length") +
               line_end;
    // Lengths were finished here, but none of them held a result.
    if (untested(outcome))
        return text + "nothing tested: too few bytes for any test" + line_end;
    text += "no failure to " + describe_length(tested_to(run));
    if (judged.verdict == rule_verdict::suspect)
        text += " (SUSPECT)";
    return text + line_end;
}

std::string json_report(const run_summary& run, const char* line_end)
{
    const run_outcome& outcome = *run.outcome;
    const run_judgement& judged = *run.judged;
    // The ordered type keeps keys in the order they are assigned, so moving a line moves its key
    // in the output.
    nlohmann::ordered_json report;
    report["stream"] = run.stream;
    report["word"] = run.word_bits;
    report["from"] = run.from;
    report["to"] = run.to;
    report["tested_to"] = tested_to(run);
    report["ended_early"] = outcome.ended_early;
    // The key is left out when there is no problem, so a reader must treat it as optional.
    if (!outcome.problem.empty())
        report["problem"] = outcome.problem;
    report["interrupted"] = outcome.interrupted;
    report["aborted"] = outcome.aborted;
    // A default-constructed value is null, so the key is present even without a failure.
    report["fails_at"] = judged.fails_at ? nlohmann::ordered_json(*judged.fails_at) : nlohmann::ordered_json();
    report["verdict"] = run_verdict_word(outcome, judged.verdict);
    report["failed_below"] = failed_below;
    report["suspect_below"] = suspect_below;
    // Made an array explicitly, so that no failures print as [] and not as null.
    nlohmann::ordered_json failures = nlohmann::ordered_json::array();
    for (const failure& each : judged.first_failures)
        failures.push_back(
            {{"test", each.test}, {"length", each.length}, {"p", six_digits(each.p)}, {"q", six_digits(each.q)}});
    report["first_failures"] = failures;
    nlohmann::ordered_json lengths = nlohmann::ordered_json::array();
    for (size_t l = 0; l < outcome.lengths.size(); ++l) {
        nlohmann::ordered_json results = nlohmann::ordered_json::array();
        const length_results& length = outcome.lengths[l];
        // Counted by index because the adjusted values lie in a separate table, by length and then
        // result.
        for (size_t r = 0; r < length.results.size(); ++r) {
            const test_result& result = length.results[r];
            results.push_back({{"test", result.name},
                               {"p", six_digits(result.p)},
                               {"q", six_digits(result.q)},
                               {"adjusted_q", six_digits(judged.adjusted[l][r])}});
        }
        lengths.push_back({{"bytes", length.bytes}, {"results", results}});
    }
    report["lengths"] = lengths;
    std::string text;
    // Only the layout's line breaks are replaced: a newline inside a string is escaped by dump and
    // never appears as a raw character.
    for (char c : report.dump(2)) {
        if (c == '\n')
            text += line_end;
        else
            text += c;
    }
    return text + line_end;
}
