// report.json: every figure of the report, under the keys it documents.
#include <cstdio>

#include "prngreport/json_writer.h"
#include "prngreport/picture.h"
#include "prngreport/report.h"

namespace {

// Writes an empty text as null, so a problem or version key is present in either case and a reader
// has one value to test for.
void text_or_null(json_writer& json, const std::string& text)
{
    if (text.empty())
        json.null();
    else
        json.value(text);
}

// The keys are the same whether or not the cost was measured: when it was not, the values of
// median, min and max turn to null, and the reason stands under "problem".
void write_cost(json_writer& json, const cost_figures& cost)
{
    json.begin_object();
    json.key("median");
    if (cost.measured) {
        json.value(cost.median);
        json.key("min");
        json.value(cost.least);
        json.key("max");
        json.value(cost.greatest);
    } else {
        json.null();
        json.key("min");
        json.null();
        json.key("max");
        json.null();
    }
    json.key("epochs");
    json.value(static_cast<int64_t>(cost.epochs.size()));
    json.key("figures");
    json.begin_array();
    // Written whatever cost.measured says, so epochs kept without a measured result still show;
    // with none the array is empty.
    for (const int64_t figure : cost.epochs)
        json.value(figure);
    json.end_array();
    json.key("unstable");
    // A cost that was not measured reports false here, whatever its flag holds.
    json.value(cost.measured && cost.unstable);
    json.key("problem");
    text_or_null(json, cost.measured ? "" : cost.problem);
    json.end_object();
}

// The keys stay when the sample did not run, each with null. json_writer also writes NaN as null,
// so a null figure alone does not mean that the sample failed to run.
void write_sample(json_writer& json, const ent_figures& sample)
{
    const std::pair<const char*, double> figures[] = {
        {"entropy", sample.entropy},     {"chi_square", sample.chi_square},
        {"chi_square_p", sample.chi_square_p}, {"mean", sample.mean},
        {"monte_carlo_pi", sample.monte_carlo_pi}, {"pi_error", sample.pi_error},
        {"serial_correlation", sample.serial_correlation},
    };
    json.begin_object();
    for (const auto& [name, value] : figures) {
        json.key(name);
        if (sample.ran)
            json.value(value);
        else
            json.null();
    }
    json.key("problem");
    text_or_null(json, sample.ran ? "" : sample.problem);
    json.end_object();
}

// An array in the order of stream.tests, not an object keyed by test name: a name can come more
// than once in a stream, as diehard_runs does in the brief battery, and keys would collide.
void write_tests(json_writer& json, const stream_outcome& stream)
{
    json.begin_array();
    for (const test_outcome& test : stream.tests) {
        json.begin_object();
        json.key("test");
        json.value(test.test);
        json.key("ntuple");
        json.value(static_cast<int64_t>(test.ntuple));
        json.key("p");
        json.value(test.p);
        json.key("verdict");
        json.value(test.verdict);
        json.end_object();
    }
    json.end_array();
}

// Two passes over the same two streams give the key order sample, full, sample_verdict,
// sample_problem, full_verdict, full_problem.
void write_battery(json_writer& json, const generator_report& line)
{
    json.begin_object();
    const std::pair<const char*, const stream_outcome*> streams[] = {{"sample", &line.battery.sample},
                                                                     {"full", &line.battery.full}};
    for (const auto& [name, stream] : streams) {
        json.key(name);
        write_tests(json, *stream);
    }
    for (const auto& [name, stream] : streams) {
        json.key(std::string(name) + "_verdict");
        // stream_verdict answers "not run" or "ERROR" for a stream that did not run; those words
        // are kept out of the verdict here, which is null, and the reason goes under the problem
        // key instead.
        if (line.battery_run && stream->ran)
            json.value(stream_verdict(*stream));
        else
            json.null();
        json.key(std::string(name) + "_problem");
        // Three cases: no battery gives "not run", a stream that ran gives null, and one that did
        // not gives its own problem, or null if that is empty.
        text_or_null(json, !line.battery_run ? "not run" : stream->ran ? "" : stream->problem);
    }
    json.end_object();
}

}  // namespace

// The writer is fed in document order, so each key call must be followed by exactly one value,
// null, array or object, and each begin by its end. Every generator needs a row, since its name is
// read through line.row.
std::string format_json(const report& whole)
{
    json_writer json;
    json.begin_object();
    json.key("battery");
    json.value(whole.battery);
    json.key("seconds");
    json.value(whole.seconds);
    json.key("cost_seconds");
    json.value(whole.cost_seconds);
    json.key("epochs");
    json.value(static_cast<int64_t>(whole.epochs));
    json.key("jobs");
    json.value(static_cast<int64_t>(whole.jobs));
    json.key("uniform_white");
    json.value(uniform_white);
    json.key("ent_version");
    text_or_null(json, whole.ent_version);
    json.key("dieharder_version");
    text_or_null(json, whole.dieharder_version);
    json.key("processor");
    json.value(whole.processor);
    json.key("date");
    json.value(whole.date);
    json.key("generators");
    json.begin_array();
    for (const generator_report& line : whole.generators) {
        json.begin_object();
        json.key("name");
        json.value(line.row->name);
        json.key("cycles");
        write_cost(json, line.cost);
        json.key("picture");
        // The bare file name without a directory: pd_rand gives "pd_rand.png".
        if (line.picture.made)
            json.value(std::string(line.row->name) + ".png");
        else
            json.null();
        json.key("white");
        if (line.picture.made)
            json.value(line.picture.white);
        else
            json.null();
        json.key("picture_digest");
        // The digest goes out as a string of 16 hex digits, since many JSON readers keep numbers
        // as doubles, which hold whole numbers exactly up to 2^53. A digest of 255 reads
        // "00000000000000ff"; the 16 digits and the final zero take 17 of the 20 chars.
        if (line.picture.made) {
            char hex[20];
            std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(line.picture.digest));
            json.value(hex);
        } else {
            json.null();
        }
        json.key("picture_problem");
        text_or_null(json, line.picture.problem);
        json.key("sample");
        write_sample(json, line.sample);
        json.key("battery");
        write_battery(json, line);
        json.end_object();
    }
    json.end_array();
    json.end_object();
    return json.text();
}
