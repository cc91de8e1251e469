// report.json: every figure of the report, under the keys it documents.
#include <cmath>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "prngreport/columns/picture.h"
#include "prngreport/report/outputs.h"

namespace {

using json = nlohmann::ordered_json;

json text_or_null(const std::string& text)
{
    return text.empty() ? json(nullptr) : json(text);
}

// JSON holds no NaN or infinity: such a figure is null.
json number(double value)
{
    return std::isfinite(value) ? json(value) : json(nullptr);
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

json ent_of(const ent_figures& ent)
{
    const std::pair<const char*, double> figures[] = {
        {"entropy", ent.entropy},     {"chi_square", ent.chi_square},
        {"chi_square_p", ent.chi_square_p}, {"mean", ent.mean},
        {"monte_carlo_pi", ent.monte_carlo_pi}, {"pi_error", ent.pi_error},
        {"serial_correlation", ent.serial_correlation},
    };
    const bool ran = ent.state == ent_figures::ran;
    json out;
    for (const auto& [name, value] : figures)
        out[name] = ran ? number(value) : json(nullptr);
    out["problem"] = text_or_null(ran ? "" : ent.problem);
    return out;
}

json tests_of(const stream_outcome& stream)
{
    json out = json::array();
    for (const test_outcome& test : stream.tests)
        out.push_back({{"test", test.test}, {"ntuple", test.ntuple}, {"p", number(test.p)},
                       {"verdict", verdict_name(test.judged)}});
    return out;
}

bool has_verdict(const stream_outcome& stream)
{
    return stream.judged != verdict::not_run && stream.judged != verdict::error;
}

json battery_of(const generator_battery& battery)
{
    const std::pair<const char*, const stream_outcome*> streams[] = {{"sample", &battery.sample},
                                                                     {"full", &battery.full}};
    json out;
    for (const auto& [name, stream] : streams)
        out[name] = tests_of(*stream);
    for (const auto& [name, stream] : streams) {
        out[std::string(name) + "_verdict"] = has_verdict(*stream) ? json(verdict_name(stream->judged)) : json(nullptr);
        out[std::string(name) + "_problem"] = text_or_null(has_verdict(*stream) ? "" : stream->problem);
    }
    return out;
}

json generator_of(const generator_report& line)
{
    const picture_figures& picture = line.picture;
    json out;
    out["name"] = line.row->name;
    out["cycles"] = cost_of(line.cost);
    out["picture"] = picture.made ? json(picture_file(*line.row)) : json(nullptr);
    out["white"] = picture.made ? number(picture.white) : json(nullptr);
    out["picture_digest"] = picture.made ? json(fmt::format("{:016x}", picture.digest)) : json(nullptr);
    out["picture_problem"] = text_or_null(picture.problem);
    out["sample"] = ent_of(line.ent);
    out["battery"] = battery_of(line.battery);
    return out;
}

}  // namespace

std::string format_json(const report& whole)
{
    json out;
    out["battery"] = battery_choice_name(whole.battery);
    out["seconds"] = number(whole.seconds);
    out["cost_seconds"] = number(whole.cost_seconds);
    out["epochs"] = whole.epochs;
    out["jobs"] = whole.jobs;
    out["uniform_white"] = uniform_white;
    out["ent_version"] = text_or_null(whole.ent_version);
    out["dieharder_version"] = text_or_null(whole.dieharder_version);
    out["processor"] = whole.processor;
    out["date"] = whole.date;
    out["problems"] = whole.problems;
    out["generators"] = json::array();
    for (const generator_report& line : whole.generators)
        out["generators"].push_back(generator_of(line));
    // A tool's words are not always UTF-8 (an error text, a version line):
    // a byte that is not is replaced, so that the file stays valid JSON.
    return out.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}
