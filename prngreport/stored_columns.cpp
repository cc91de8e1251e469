/*
 * Turns the measured figures of a report into JSON text and back, tied to one plan. On the way out
 * each generator becomes a JSON object, the array of them is digested, and the whole is written as
 * one file. On the way in the file is read up to a bound, then schema, plan, epochs, digest and
 * generators are checked before the figures are taken. The small readers throw on a value of the
 * wrong type, and columns_of_text turns that into a refusal with a reason. The report passed in
 * for loading must already hold the plan's epochs and its generators in order.
 */
#include "prngreport/stored_columns.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "prngreport/jobs/result_files.h"
#include "prngreport/model/json_bytes.h"

namespace {

using json = nlohmann::ordered_json;

// Compared for equality on reading, so raising it makes files kept under the old number
// unreadable. A field that older files merely lack is handled by a contains() test instead, as
// too_short and practrand_version are.
constexpr int columns_schema = 1;

// JSON holds no NaN or infinity: such a figure is kept as null and read
// back as NaN.
json number(double value)
{
    // Infinity comes back as NaN too: the file does not tell the two apart.
    return std::isfinite(value) ? json(value) : json(nullptr);
}

double number_of(const json& value)
{
    if (value.is_null())
        return std::numeric_limits<double>::quiet_NaN();
    // Checked by hand because the library's get<double>() would also take true or false as a
    // number. The exception is caught in columns_of_text.
    if (!value.is_number())
        throw std::invalid_argument("not a number");
    return value.get<double>();
}

template <typename Whole> Whole whole_of(const json& value)
{
    // True for signed and unsigned integers alike, false for 3.0 or "3": a count written as a
    // whole number has to come back as one.
    if (!value.is_number_integer())
        throw std::invalid_argument("not a whole number");
    return value.get<Whole>();
}

bool flag_of(const json& value)
{
    if (!value.is_boolean())
        throw std::invalid_argument("not true or false");
    return value.get<bool>();
}

// Undoes json_of_bytes, then copies into the container asked for: std::string for names and
// problems, a vector of bytes for the PNGs.
template <typename Bytes> Bytes bytes_of(const json& value)
{
    std::string bytes;
    if (!bytes_of_json(value, bytes))
        throw std::invalid_argument("not bytes");
    return Bytes(bytes.begin(), bytes.end());
}

json bytes(const std::vector<uint8_t>& data)
{
    return json_of_bytes(std::string(data.begin(), data.end()));
}

// The count itself is kept as an exact integer; the three derived figures go through number(), as
// they may be NaN.
json count_json(const white_count& count)
{
    return {{"white", count.white},
            {"expected", number(count.expected)},
            {"deviation", number(count.deviation)},
            {"z", number(count.z)}};
}

white_count count_of(const json& value)
{
    white_count count;
    count.white = whole_of<uint64_t>(value.at("white"));
    count.expected = number_of(value.at("expected"));
    count.deviation = number_of(value.at("deviation"));
    count.z = number_of(value.at("z"));
    return count;
}

// Indexed by ent_figures' state, so the words must stand in the order of that enumeration. The
// file holds the word, not the index, and read_generator matches the same three words: a new state
// has to be added in both places.
const char* const ent_states[] = {"not_run", "failed", "ran"};

json generator_json(const generator_report& generator)
{
    const cost_figures& cost = generator.cost;
    const rate_figures& rate = generator.rate;
    const picture_figures& picture = generator.picture;
    const ent_figures& ent = generator.ent;
    // Rates are converted one by one, so that a rate that is NaN or infinite is written as null;
    // the cost figures are whole numbers and go in as they are.
    json rates = json::array();
    for (const double figure : rate.figures)
        rates.push_back(number(figure));
    // The keys keep this order in the text because json is ordered_json. The digest depends on it:
    // the reader parses the array, dumps it again and must get the same characters.
    return {{"name", json_of_bytes(generator.name)},
            {"cost",
             {{"measured", cost.measured},
              {"problem", json_of_bytes(cost.problem)},
              {"figures", cost.figures},
              {"median", number(cost.median)},
              {"min", cost.min},
              {"max", cost.max},
              {"unstable", cost.unstable}}},
            {"rate",
             {{"measured", rate.measured},
              {"problem", json_of_bytes(rate.problem)},
              {"figures", rates},
              {"median", number(rate.median)},
              {"min", number(rate.min)},
              {"max", number(rate.max)}}},
            {"picture",
             {{"made", picture.made},
              {"problem", json_of_bytes(picture.problem)},
              {"too_short", picture.too_short},
              {"white", number(picture.white)},
              {"count", count_json(picture.count)},
              {"large", count_json(picture.large)},
              {"digest", picture.digest},
              {"png", bytes(picture.png)},
              {"spectrum_png", bytes(picture.spectrum_png)}}},
            {"ent",
             {{"state", ent_states[ent.state]},
              {"problem", json_of_bytes(ent.problem)},
              {"entropy", number(ent.entropy)},
              {"chi_square", number(ent.chi_square)},
              {"chi_square_p", number(ent.chi_square_p)},
              {"chi_square_q", number(ent.chi_square_q)},
              {"mean", number(ent.mean)},
              {"monte_carlo_pi", number(ent.monte_carlo_pi)},
              {"pi_error", number(ent.pi_error)},
              {"serial_correlation", number(ent.serial_correlation)},
              {"serial_error", number(ent.serial_error)}}}};
}

// Throws on anything that is not what generator_json writes.
void read_generator(const json& value, generator_report& generator)
{
    // Each group is read into a local first, so a throw halfway leaves the generator as it was.
    // The name is not read here; the caller has already compared it.
    cost_figures cost;
    const json& c = value.at("cost");
    cost.measured = flag_of(c.at("measured"));
    cost.problem = bytes_of<std::string>(c.at("problem"));
    for (const json& figure : c.at("figures"))
        cost.figures.push_back(whole_of<int64_t>(figure));
    cost.median = number_of(c.at("median"));
    cost.min = whole_of<int64_t>(c.at("min"));
    cost.max = whole_of<int64_t>(c.at("max"));
    cost.unstable = flag_of(c.at("unstable"));

    rate_figures rate;
    const json& r = value.at("rate");
    rate.measured = flag_of(r.at("measured"));
    rate.problem = bytes_of<std::string>(r.at("problem"));
    for (const json& figure : r.at("figures"))
        rate.figures.push_back(number_of(figure));
    rate.median = number_of(r.at("median"));
    rate.min = number_of(r.at("min"));
    rate.max = number_of(r.at("max"));

    picture_figures picture;
    const json& p = value.at("picture");
    picture.made = flag_of(p.at("made"));
    picture.problem = bytes_of<std::string>(p.at("problem"));
    // Columns kept before files were taken have no files.
    picture.too_short = p.contains("too_short") && flag_of(p.at("too_short"));
    picture.white = number_of(p.at("white"));
    picture.count = count_of(p.at("count"));
    picture.large = count_of(p.at("large"));
    picture.digest = whole_of<uint64_t>(p.at("digest"));
    picture.png = bytes_of<std::vector<uint8_t>>(p.at("png"));
    picture.spectrum_png = bytes_of<std::vector<uint8_t>>(p.at("spectrum_png"));
    // A picture that was not made may have both PNGs empty; one marked as made must have both.
    if (picture.made && (picture.png.empty() || picture.spectrum_png.empty()))
        throw std::invalid_argument("a picture without its PNG");

    ent_figures ent;
    const json& e = value.at("ent");
    // A state that is not a string throws here by the library's own type check. For "not_run"
    // nothing is assigned below: ent keeps the state a fresh ent_figures has.
    const std::string state = e.at("state").get<std::string>();
    if (state == "ran")
        ent.state = ent_figures::ran;
    else if (state == "failed")
        ent.state = ent_figures::failed;
    else if (state != "not_run")
        throw std::invalid_argument("no such state of ent");
    ent.problem = bytes_of<std::string>(e.at("problem"));
    ent.entropy = number_of(e.at("entropy"));
    ent.chi_square = number_of(e.at("chi_square"));
    ent.chi_square_p = number_of(e.at("chi_square_p"));
    ent.chi_square_q = number_of(e.at("chi_square_q"));
    ent.mean = number_of(e.at("mean"));
    ent.monte_carlo_pi = number_of(e.at("monte_carlo_pi"));
    ent.pi_error = number_of(e.at("pi_error"));
    ent.serial_correlation = number_of(e.at("serial_correlation"));
    ent.serial_error = number_of(e.at("serial_error"));

    // Every field has been read by now, so the generator takes all four groups or none.
    generator.cost = std::move(cost);
    generator.rate = std::move(rate);
    generator.picture = std::move(picture);
    generator.ent = std::move(ent);
}

}  // namespace

std::string columns_path(const std::string& directory)
{
    return directory + "/columns.json";
}

size_t columns_file_bound(size_t generators)
{
    // A 1-bit 512 by 512 picture is 32 KiB of pixels, an 8-bit 256 by 256
    // spectrum 64 KiB, each stored whole at worst and doubled in hex; a
    // generator's figures and its error texts take a few KiB.
    constexpr size_t generator_bound = 2 * (112 << 10) + (16 << 10);
    // The two pictures come to 96 KiB of the 112, which leaves 16 KiB for the PNGs' own overhead.
    // Doubled in hex and with 16 KiB of figures that is 240 KiB a generator, so three generators
    // may take 16 + 720 = 736 KiB.
    return (16 << 10) + generators * generator_bound;
}

std::string stream_columns_key(const std::string& name)
{
    return name + ".stream.columns";
}

std::string stream_columns_path(const std::string& directory, const std::string& name)
{
    return directory + "/results/" + stream_columns_key(name) + ".json";
}

std::string columns_text(const std::string& plan, const report& whole)
{
    json generators = json::array();
    for (const generator_report& generator : whole.generators)
        generators.push_back(generator_json(generator));
    // The digest is taken over the compact dump, while the file is written indented. The reader
    // dumps what it parsed in the same compact form, so a change of white space alone does not
    // matter but a changed figure does.
    const std::string figures = generators.dump();
    const json kept = {{"columns", columns_schema},
                       {"plan", plan},
                       {"epochs", whole.epochs},
                       {"cost_seconds", number(whole.cost_seconds)},
                       {"digest", text_digest(figures)},
                       {"generators", generators},
                       // What RNG_test said of itself to the plan: a collect asks no
                       // program the plan names.
                       {"practrand_version", json_of_bytes(whole.practrand_version)}};
    // With the replace handler, text that is not UTF-8, in the plan string for one, gets
    // replacement characters instead of making dump throw.
    return kept.dump(1, ' ', false, json::error_handler_t::replace) + "\n";
}

bool store_columns_file(const std::string& path, const std::string& plan, const report& whole, std::string& why)
{
    return write_text_file(path, columns_text(plan, whole), why);
}

bool store_columns(const std::string& directory, const std::string& plan, const report& whole, std::string& why)
{
    return store_columns_file(columns_path(directory), plan, whole, why);
}

bool columns_of_text(const std::string& text, const std::string& plan, report& whole, std::string& why)
{
    auto refuse = [&](const std::string& cause) {
        why = cause;
        return false;
    };
    // With exceptions turned off, text that is not JSON gives a discarded value, tested next.
    const json kept = json::parse(text, nullptr, false);
    // The order of the tests matters: value() throws on anything but an object, and this stands
    // outside the try below. A missing key reads as null, which equals no schema number and is
    // refused like a wrong one.
    if (kept.is_discarded() || !kept.is_object() || kept.value("columns", json()) != columns_schema ||
        !kept.contains("generators") || !kept["generators"].is_array())
        return refuse("not the columns of a plan of prngreport");
    if (kept.value("plan", json()) != plan)
        return refuse("the columns of another plan");
    if (kept.value("epochs", json()) != whole.epochs)
        return refuse("the columns of another number of epochs");
    const json& generators = kept["generators"];
    // The digest of the figures as written: a file changed by hand or cut
    // short is told from the one the plan wrote.
    if (kept.value("digest", json()) != text_digest(generators.dump()))
        return refuse("its figures are not those it was written with");
    // Equal sizes are what lets the loop below index read_back by i.
    if (generators.size() != whole.generators.size())
        return refuse("the columns of other generators");
    // A copy, so that the report's own generators stay unchanged while a later one may still be
    // refused.
    std::vector<generator_report> read_back = whole.generators;
    try {
        for (size_t i = 0; i < generators.size(); ++i) {
            // Names are compared place by place, so the same generators in another order are
            // refused too.
            if (bytes_of<std::string>(generators[i].at("name")) != read_back[i].name)
                return refuse("the columns of other generators");
            read_generator(generators[i], read_back[i]);
        }
        whole.cost_seconds = number_of(kept.at("cost_seconds"));
        // A file of an earlier build keeps no version.
        if (kept.contains("practrand_version"))
            whole.practrand_version = bytes_of<std::string>(kept["practrand_version"]);
    } catch (const std::exception& error) {
        // Catches the readers' own exceptions as well as the library's, such as that of at() for a
        // missing key.
        return refuse(std::string("not the columns of a plan of prngreport: ") + error.what());
    }
    // Generator by generator: each stays where it is, for what points at it.
    for (size_t i = 0; i < read_back.size(); ++i)
        whole.generators[i] = std::move(read_back[i]);
    return true;
}

bool load_columns_file(const std::string& path, const std::string& plan, report& whole, std::string& why)
{
    std::string text;
    // The bound grows with the generators the report lists, so they must be in it before the file
    // is read.
    const file_read read = read_checked_file(path, columns_file_bound(whole.generators.size()), text, why);
    if (read == file_read::absent)
        why = "not there";
    // The text is parsed only after a complete read. Either failure leaves its cause in why, and
    // the path is put before it: "p/columns.json: not there".
    if (read != file_read::read || !columns_of_text(text, plan, whole, why)) {
        why = path + ": " + why;
        return false;
    }
    return true;
}

bool load_columns(const std::string& directory, const std::string& plan, report& whole, std::string& why)
{
    return load_columns_file(columns_path(directory), plan, whole, why);
}
