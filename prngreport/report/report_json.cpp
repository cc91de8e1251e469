// report.json: every figure of the report, for scripts. Its layout is
// versioned by "schema"; every quantity keeps one unit, stated once under
// "units".
#include <cmath>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "prngreport/columns/picture.h"
#include "prngreport/model/verdicts.h"
#include "prngreport/report/finding_words.h"
#include "prngreport/report/outputs.h"

namespace {

using json = nlohmann::ordered_json;

// 2: results with their two-sided q, Holm-adjusted q, the report's verdict
// beside dieharder's assessment, re-runs and bytes drawn; the picture's
// white counts with their error; fractions in place of percents; later,
// beside the picture's file, its large area's spectrum's.
// 3: each stream's verdict from all its engines and where it fails, each
// engine's own under "engines" (dieharder's results moved under its own);
// each generator's verdict; the report's own statistics' verdicts.
constexpr int schema = 3;

json text_or_null(const std::string& text)
{
    return text.empty() ? json(nullptr) : json(text);
}

// Whether the verdict judges: PASSED, SUSPECT or FAILED. Short of that
// (not run, an error, a partial collection) the verdict is null and the
// problem says why.
bool judges(verdict judged)
{
    return judged == verdict::passed || judged == verdict::suspect || judged == verdict::failed;
}

json verdict_or_null(verdict judged)
{
    return judges(judged) ? json(verdict_name(judged)) : json(nullptr);
}

json length_or_null(const std::optional<uint64_t>& bytes)
{
    return bytes ? json(*bytes) : json(nullptr);
}

// JSON holds no NaN or infinity: such a figure is null.
json number(double value)
{
    return std::isfinite(value) ? json(value) : json(nullptr);
}

json units()
{
    return {{"cycles", "clock cycles per call"},
            {"white", "fraction of the area"},
            {"pi_error", "fraction of pi"},
            {"entropy", "bits per byte"},
            {"bytes_drawn", "bytes of the stream, to within what a pipe holds"},
            {"fails_at", "bytes of the stream, from its start"},
            {"bytes_tested", "bytes of the stream, from its start"},
            {"tested_to", "bytes of the stream, from its start"},
            {"seconds", "seconds of wall time"},
            {"p", "probability"}};
}

json cost_of(const cost_figures& cost)
{
    json out;
    out["median"] = cost.measured ? number(cost.median) : json(nullptr);
    out["min"] = cost.measured ? json(cost.min) : json(nullptr);
    out["max"] = cost.measured ? json(cost.max) : json(nullptr);
    out["epochs"] = cost.figures.size();
    out["figures"] = cost.figures;
    out["unstable"] = cost.measured && cost.unstable;
    out["problem"] = text_or_null(cost.measured ? "" : cost.problem);
    return out;
}

json white_count_of(const white_count& count, int32_t side, uint64_t points)
{
    return {{"side", side},
            {"points", points},
            {"white_pixels", count.white},
            {"expected", number(count.expected)},
            {"deviation", number(count.deviation)},
            {"z", number(count.z)},
            {"flagged", white_count_flagged(count)},
            {"verdict", verdict_or_null(count.judged)}};
}

json picture_of(const generator_report& generator)
{
    const picture_figures& picture = generator.picture;
    if (!picture.made)
        return {{"file", nullptr}, {"spectrum_file", nullptr}, {"problem", text_or_null(picture.problem)}};
    return {{"file", picture_file(generator.name)},
            {"spectrum_file", spectrum_file(generator.name)},
            {"white", number(picture.white)},
            {"count", white_count_of(picture.count, picture_side, picture_pairs)},
            {"large", white_count_of(picture.large, large_side, large_pairs)},
            {"digest", fmt::format("{:016x}", picture.digest)},
            {"problem", nullptr}};
}

json ent_of(const ent_figures& ent)
{
    const std::pair<const char*, double> figures[] = {
        {"entropy", ent.entropy},
        {"chi_square", ent.chi_square},
        {"chi_square_p", ent.chi_square_p},
        {"chi_square_q", ent.chi_square_q},
        {"mean", ent.mean},
        {"monte_carlo_pi", ent.monte_carlo_pi},
        {"pi_error", ent.pi_error / 100},
        {"serial_correlation", ent.serial_correlation},
        {"serial_error", ent.serial_error},
    };
    const bool ran = ent.state == ent_figures::ran;
    json out;
    for (const auto& [name, value] : figures)
        out[name] = ran ? number(value) : json(nullptr);
    out["chi_square_verdict"] = verdict_or_null(ent.chi_square_judged);
    out["serial_verdict"] = verdict_or_null(ent.serial_judged);
    out["problem"] = text_or_null(ran ? "" : reason_or_not_run(ent.problem));
    return out;
}

json rerun_of(const retest& again)
{
    const bool ran = again.problem.empty();
    return {{"skip", again.skip},
            {"psamples", again.psamples},
            {"p", ran ? number(again.p) : json(nullptr)},
            {"assessment", ran ? json(assessment_name(again.said)) : json(nullptr)},
            {"q", ran ? number(again.q) : json(nullptr)},
            {"adjusted_q", ran ? number(again.adjusted) : json(nullptr)},
            {"bytes_drawn", again.bytes_drawn},
            {"problem", text_or_null(again.problem)}};
}

json engine_of(const engine_result& result)
{
    return {{"verdict", verdict_or_null(result.judged)},
            {"fails_at", length_or_null(result.judged == verdict::failed ? result.fails_at : std::nullopt)},
            {"bytes_tested", result.bytes_tested},
            {"problem", text_or_null(judges(result.judged) ? "" : reason_or_not_run(result.problem))},
            {"findings", result.findings},
            {"too_short", text_or_null(result.too_short)},
            {"command", text_or_null(result.command)}};
}

json tests_of(const engine_result& result)
{
    json tests = json::array();
    for (const test_outcome& test : result.tests)
        tests.push_back({{"number", test.number},
                         {"test", test.test},
                         {"ntuple", test.ntuple},
                         {"line", test.line},
                         {"psamples", test.psamples},
                         {"p", number(test.p)},
                         {"assessment", assessment_name(test.said)},
                         {"q", number(test.q)},
                         {"adjusted_q", number(test.adjusted)},
                         {"verdict", verdict_name(test.judged)},
                         {"bytes_drawn", test.bytes_drawn},
                         {"periods_drawn", test.periods_drawn > 0 ? number(test.periods_drawn) : json(nullptr)},
                         {"rerun", test.rerun ? rerun_of(*test.rerun) : json(nullptr)}});
    return tests;
}

json stream_of(const stream_outcome& stream)
{
    json engines;
    for (const engine_result& result : stream.engines) {
        engines[result.engine] = engine_of(result);
        if (result.by_test)
            engines[result.engine]["tests"] = tests_of(result);
    }
    return {{"verdict", verdict_or_null(stream.overall)},
            {"fails_at", length_or_null(stream.fails_at)},
            {"tested_to", length_or_null(stream.tested_to)},
            {"problem", text_or_null(judges(stream.overall) ? "" : stream_problem(stream))},
            {"same_as", text_or_null(stream.same_as)},
            {"word_bits", stream.word_bits > 0 ? json(stream.word_bits) : json(nullptr)},
            {"engines", engines}};
}

json rate_of(const rate_figures& rate)
{
    return {{"median", rate.measured ? number(rate.median) : json(nullptr)},
            {"min", rate.measured ? number(rate.min) : json(nullptr)},
            {"max", rate.measured ? number(rate.max) : json(nullptr)},
            {"figures", rate.figures},
            {"problem", text_or_null(rate.problem)}};
}

// Why a generator is not PASSED, as the table's line below it says: the
// stream and the engine that decide its verdict, the finding in words and
// as the engine gave it, and the page of docs/ that describes its test;
// for an ERROR, its problem. Null for one PASSED or not run.
json why_of(const generator_report& generator)
{
    size_t form = 0;
    const engine_result* found = deciding_result(generator, &form);
    if (found == nullptr)
        return nullptr;
    json why = {{"stream", form == 0 ? "sample" : "full"}, {"engine", found->engine}};
    if (!judges(found->judged) || found->findings.empty()) {
        why["problem"] = text_or_null(judges(found->judged) ? "" : found->problem);
        return why;
    }
    const finding_words words = words_of_finding(found->engine, found->findings.front());
    why["finding"] = found->findings.front();
    why["said"] = words.said;
    why["doc"] = "docs/" + words.doc;
    return why;
}

json generator_of(const generator_report& generator)
{
    return {
        {"name", generator.name},
        {"command", text_or_null(generator.command)},
        {"file", text_or_null(generator.file)},
        {"file_bytes", generator.file.empty() ? json(nullptr) : json(generator.file_bytes)},
        {"seeds_of", text_or_null(generator.seeds_of)},
        {"seeds", text_or_null(generator.seeds)},
        {"verdict", verdict_or_null(generator.judged)},
        {"fails_at", length_or_null(generator.fails_at)},
        {"tested_to", length_or_null(generator.tested_to)},
        {"why", why_of(generator)},
        {"cycles", cost_of(generator.cost)},
        {"rate", rate_of(generator.rate)},
        {"picture", picture_of(generator)},
        {"sample", ent_of(generator.ent)},
        {"battery", {{"sample", stream_of(generator.streams.sample)}, {"full", stream_of(generator.streams.full)}}}};
}

// The seconds of each phase that ran, in the order it ran, and of the
// whole report.
json timings_of(const report& whole)
{
    json out = json::object();
    for (const phase_time& phase : whole.timings)
        out[phase.phase] = number(phase.seconds);
    out["whole"] = number(whole.seconds);
    return out;
}

}  // namespace

std::string format_json(const report& whole)
{
    json out;
    out["schema"] = schema;
    out["command_line"] = whole.command_line;
    out["units"] = units();
    out["battery"] = battery_choice_name(whole.battery);
    out["verdict_rule"] = {{"q", "2 min(p, 1 - p)"},
                           {"adjustment", "Holm's step-down over each stream's results"},
                           {"failed_below", failed_below},
                           {"suspect_below", suspect_below},
                           {"stream", "the worst of its engines' verdicts: FAILED, ERROR, PARTIAL, SUSPECT, PASSED; "
                                      "an engine not run counts for nothing"},
                           {"generator", "the worst of its streams' verdicts"}};
    out["seconds"] = number(whole.seconds);
    out["cost_seconds"] = number(whole.cost_seconds);
    out["timings"] = timings_of(whole);
    // null when this run measured the columns; the plan's file they were read from otherwise.
    out["columns_from"] = text_or_null(whole.columns_from);
    out["epochs"] = whole.epochs;
    out["jobs"] = whole.jobs;
    out["timeout"] = whole.timeout == 0 ? json(nullptr) : json(whole.timeout);
    out["uniform_white"] = uniform_white;
    out["ent_version"] = text_or_null(whole.ent_version);
    out["dieharder_version"] = text_or_null(whole.dieharder_version);
    out["practrand_version"] = text_or_null(whole.practrand_version);
    out["to"] = whole.to;
    out["processor"] = whole.processor;
    out["date"] = whole.date;
    out["problems"] = whole.problems;
    // The results an earlier run kept here and this one took again.
    out["reused"] = json::array();
    for (const reused_result& each : whole.reused)
        out["reused"].push_back({{"key", each.key}, {"kept_at", each.kept_at}, {"bytes_checked", each.bytes_checked}});
    out["generators"] = json::array();
    for (const generator_report& generator : whole.generators)
        out["generators"].push_back(generator_of(generator));
    // A tool's words are not always UTF-8 (an error text, a version line):
    // a byte that is not is replaced, so that the file stays valid JSON.
    return out.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}
