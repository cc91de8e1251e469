#include "prngreport/engines/own_statistics.h"

#include <algorithm>
#include <cmath>

#include "generators/output_forms.h"
#include "prngreport/columns/picture.h"
#include "prngreport/model/verdicts.h"
#include "streams/lengths.h"
#include "streamtest/figures.h"
#include "streamtest/judgement.h"

namespace {

// The first length a run tests at that covers `bytes`.
uint64_t covering_length(uint64_t bytes)
{
    uint64_t length = streamtest_first_length;
    while (length < bytes)
        length *= 2;
    return length;
}

verdict verdict_of_rule(rule_verdict judged)
{
    switch (judged) {
    case rule_verdict::failed: return verdict::failed;
    case rule_verdict::suspect: return verdict::suspect;
    case rule_verdict::passed: break;
    }
    return verdict::passed;
}

std::string finding(const std::string& name, double p, double q)
{
    return name + ", p = " + describe_p(p, q);
}

}  // namespace

test_result result_of_z(const std::string& name, double z)
{
    // q from the tail z lies in, so that it keeps its precision far out.
    return {name, 0.5 * std::erfc(-z / std::sqrt(2.0)), std::erfc(std::fabs(z) / std::sqrt(2.0))};
}

std::vector<own_statistic> own_statistics(generator_report& generator, bool full_form)
{
    std::vector<own_statistic> own;
    if (!full_form && generator.ent.state == ent_figures::ran) {
        own.push_back({{"ent chi-square", 1 - generator.ent.chi_square_p, generator.ent.chi_square_q},
                       sample_size,
                       &generator.ent.chi_square_judged});
        if (generator.ent.serial_error > 0 && std::isfinite(generator.ent.serial_correlation))
            own.push_back(
                {result_of_z("ent serial correlation", generator.ent.serial_correlation / generator.ent.serial_error),
                 sample_size, &generator.ent.serial_judged});
    }
    // The suite's rows draw their pictures call by call, as the full form
    // does; a user's stream, whose only stream is the one given, from its
    // bytes, two 16-bit words a point.
    const bool pictures_here = generator.row != nullptr ? full_form : !full_form;
    if (pictures_here && generator.picture.made) {
        auto bytes_of = [&](uint64_t pairs) {
            return generator.row != nullptr ? (2 * pairs * generator.row->full_width + 7) / 8 : 4 * pairs;
        };
        own.push_back({result_of_z("white count " + std::to_string(picture_side) + "x" + std::to_string(picture_side),
                                   generator.picture.count.z),
                       bytes_of(picture_pairs), &generator.picture.count.judged});
        own.push_back({result_of_z("white count " + std::to_string(large_side) + "x" + std::to_string(large_side),
                                   generator.picture.large.z),
                       bytes_of(large_pairs), &generator.picture.large.judged});
    }
    // A figure that is no number says nothing, and is judged nowhere.
    own.erase(std::remove_if(own.begin(), own.end(),
                             [](const own_statistic& each) { return !(each.result.q >= 0 && each.result.q <= 1); }),
              own.end());
    return own;
}

engine_result judge_with_own(const streamtest_record& record, std::vector<own_statistic>& own)
{
    engine_result engine;
    if (record.lengths.empty()) {
        engine.judged = verdict::error;
        engine.problem = "nothing tested: the stream ended at " + describe_length(record.bytes_read) +
                         (record.problem.empty() ? "" : ": " + record.problem);
        return engine;
    }
    // A statistic that drew more than the run was asked to test says its
    // own length beside it, so that a failure past --to is never taken for
    // one within it.
    for (own_statistic& each : own)
        if (covering_length(each.bytes) > record.to)
            each.result.name +=
                " (" + byte_length(each.bytes) + " of draws, past the " + byte_length(record.to) + " tested)";
    // Each statistic at the length that covers its bytes: one the run
    // reached, or one of its own past the last (the run stopped at a
    // failure, or --to is short of what a picture drew).
    std::vector<length_results> lengths = record.lengths;
    std::vector<std::pair<size_t, size_t>> placed;  // length, result: of each statistic
    size_t untested = record.untested;
    for (const own_statistic& each : own) {
        const uint64_t at = covering_length(each.bytes);
        auto length =
            std::find_if(lengths.begin(), lengths.end(), [&](const length_results& one) { return one.bytes >= at; });
        if (length == lengths.end() || length->bytes != at) {
            if (length == lengths.end() && at <= record.to && untested > 0)
                --untested;
            length = lengths.insert(length, length_results{at, {}});
        }
        length->results.push_back(each.result);
    }
    // A length only a statistic reached holds the results the run would
    // have given there too, counted as passes as the rule counts a length
    // not yet tested, so that the statistic's family is never smaller than
    // the run's.
    const size_t per_length = record.lengths.back().results.size();
    for (length_results& length : lengths)
        if (length.bytes > record.lengths.back().bytes)
            length.results.insert(length.results.begin(), per_length, test_result{"", 0.5, 1});
    for (const own_statistic& each : own) {
        const uint64_t at = covering_length(each.bytes);
        const size_t l = static_cast<size_t>(
            std::find_if(lengths.begin(), lengths.end(), [&](const length_results& one) { return one.bytes == at; }) -
            lengths.begin());
        const auto& results = lengths[l].results;
        const size_t r =
            static_cast<size_t>(std::find_if(results.rbegin(), results.rend(),
                                             [&](const test_result& one) { return one.name == each.result.name; })
                                    .base() -
                                results.begin()) -
            1;
        placed.push_back({l, r});
    }

    const run_judgement judged = judge_run(lengths, untested);
    for (size_t i = 0; i < own.size(); ++i)
        *own[i].judged = verdict_of_rule(verdict_of(judged.adjusted[placed[i].first][placed[i].second]));

    engine.problem.clear();
    engine.bytes_tested = record.lengths.back().bytes;
    engine.judged = verdict_of_rule(judged.verdict);
    engine.fails_at = judged.fails_at;
    if (judged.fails_at) {
        for (const failure& each : judged.first_failures)
            engine.findings.push_back(finding(each.test, each.p, each.q));
    } else {
        std::vector<std::pair<double, std::string>> suspects;
        for (size_t l = 0; l < lengths.size(); ++l)
            for (size_t r = 0; r < lengths[l].results.size(); ++r)
                if (verdict_of(judged.adjusted[l][r]) != rule_verdict::passed) {
                    const test_result& result = lengths[l].results[r];
                    suspects.push_back({result.q, finding(result.name, result.p, result.q)});
                }
        std::stable_sort(suspects.begin(), suspects.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& each : suspects)
            engine.findings.push_back(each.second);
        // A stream that ended short of its length, failing nowhere, is not
        // a pass.
        if (record.ended_early) {
            engine.judged = verdict::error;
            engine.problem = "the stream ended at " + describe_length(record.bytes_read) + ", before " +
                             describe_length(record.to) + (record.problem.empty() ? "" : ": " + record.problem);
        }
    }
    return engine;
}
