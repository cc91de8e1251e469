/*
 * Replays the run one length at a time: each prefix of the lengths has all its q values adjusted
 * together, and the first prefix that holds a failure ends the search. A second adjustment over
 * everything tested then gives the figures for the whole run. Both go through adjust, which
 * flattens the nested results for holm_adjusted and restores their shape afterwards.
 */
#include "streamtest/judgement.h"

#include <algorithm>

namespace {

// The adjusted q of every result of the first `count` lengths, with
// `padding` results still to come.
std::vector<std::vector<double>> adjust(const std::vector<length_results>& lengths, size_t count, size_t padding)
{
    std::vector<double> q;
    for (size_t l = 0; l < count; ++l)
        for (const test_result& result : lengths[l].results)
            q.push_back(result.q);
    const std::vector<double> flat = holm_adjusted(q, padding);
    std::vector<std::vector<double>> adjusted(count);
    // Relies on `flat` keeping the order in which `q` was filled: lengths outside, results inside.
    size_t at = 0;
    for (size_t l = 0; l < count; ++l)
        for (size_t r = 0; r < lengths[l].results.size(); ++r)
            adjusted[l].push_back(flat[at++]);
    return adjusted;
}

}  // namespace

run_judgement judge_run(const std::vector<length_results>& lengths, size_t untested)
{
    run_judgement judged;
    const size_t tested = lengths.size();
    for (size_t l = 0; l < tested && !judged.fails_at; ++l) {
        // With 3 lengths tested and 8 untested, the first length has 2 + 8 = 10 still to come.
        const size_t to_come = tested - 1 - l + untested;
        const auto adjusted = adjust(lengths, l + 1, to_come * lengths[l].results.size());
        for (size_t k = 0; k <= l; ++k)
            for (size_t r = 0; r < adjusted[k].size(); ++r)
                if (verdict_of(adjusted[k][r]) == rule_verdict::failed) {
                    const test_result& result = lengths[k].results[r];
                    // The length noted is the result's own, which may be shorter than fails_at, as
                    // each prefix is adjusted anew.
                    judged.first_failures.push_back({result.name, lengths[k].bytes, result.p, result.q});
                }
        if (!judged.first_failures.empty())
            judged.fails_at = lengths[l].bytes;
    }
    std::stable_sort(judged.first_failures.begin(), judged.first_failures.end(),
                     [](const failure& a, const failure& b) { return a.q < b.q; });

    // lengths.back() needs at least one length, hence the case for none.
    const size_t padding = tested == 0 ? 0 : untested * lengths.back().results.size();
    judged.adjusted = adjust(lengths, tested, padding);
    for (const auto& each : judged.adjusted)
        for (double adjusted : each)
            judged.verdict = std::max(judged.verdict, verdict_of(adjusted));
    // A failure found on a prefix stands, whatever the second adjustment gives.
    if (judged.fails_at)
        judged.verdict = rule_verdict::failed;
    return judged;
}
