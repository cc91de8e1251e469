// index.html, the report read at a glance: at the top a summary, a line per
// generator with its verdicts, cost and white z, beside a legend and the
// list of tests run; below it each generator's section. One file with its
// style and pictures inside, no script.
#include <algorithm>
#include <fmt/format.h>
#include <string_view>

#include "prngreport/columns/cost.h"
#include "prngreport/columns/picture.h"
#include "prngreport/model/verdicts.h"
#include "prngreport/process/shell_words.h"
#include "prngreport/report/finding_words.h"
#include "prngreport/report/outputs.h"
#include "prngreport/report/page_html.h"

namespace {

// The style sheet goes in as an argument of the format, not as part of the format string, so its
// braces are copied as they stand and are not read as replacement fields.
std::string head(const report& whole)
{
    return fmt::format("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
                       "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
                       "<title>prngreport: {} generators, {} battery</title>\n<style>\n{}</style>\n</head>\n",
                       whole.generators.size(), battery_choice_name(whole.battery), page_style);
}

// "1e-6" where fmt's {:g} gives "1e-06".
std::string plain_number(double value)
{
    std::string text = fmt::format("{:g}", value);
    // Only a negative exponent padded with a zero matches: "1e-10" holds "e-1" and stays as it is,
    // and so does a positive exponent such as "1e+06".
    const size_t exponent = text.find("e-0");
    // The match starts at the "e", so two places on stands the padding zero: in "1e-06" the match
    // is at 1, and erasing one character at 3 leaves "1e-6".
    return exponent == std::string::npos ? text : text.erase(exponent + 2, 1);
}

// An empty version stands for a tool that was not found. Otherwise the text is the tool's own, so
// it is escaped before it enters the page.
std::string tool_version(const std::string& version)
{
    return html_escaped(version.empty() ? "not found on PATH" : version);
}

// Values from outside the program (the command line, date, processor, versions and problems) are
// each escaped before they are joined to the markup. A new field of that kind has to be escaped
// here too, since format_html takes the result as finished HTML.
std::string header(const report& whole)
{
    // The program's name is put in front of the arguments, so that a command_line of "--battery",
    // "none" is shown as one whole command. Escaping comes last, over the joined command, so that
    // quotes or ampersands in it show as text.
    std::vector<std::string> command = {"prngreport"};
    command.insert(command.end(), whole.command_line.begin(), whole.command_line.end());
    std::string text = "<header>\n<h1>Generator report</h1>\n<p class=\"about\"><span><code>" +
                       html_escaped(shell_command(command)) + "</code></span> <span>Date: " + html_escaped(whole.date) +
                       "</span> <span>Processor: " + html_escaped(whole.processor) +
                       "</span> <span>ent: " + tool_version(whole.ent_version) +
                       "</span> <span>dieharder: " + tool_version(whole.dieharder_version) + "</span> " +
                       fmt::format("<span>Battery: {}; cost over {} {}; the whole report took {:.1f} s.</span> ",
                                   battery_choice_name(whole.battery), whole.epochs,
                                   whole.epochs == 1 ? "epoch" : "epochs", whole.seconds) +
                       "<span><a href=\"report.json\">report.json</a>: every figure, for scripts</span></p>\n";
    for (const std::string& problem : whole.problems)
        text += "<p class=\"problem\">Problem: " + html_escaped(problem) + "</p>\n";
    return text + "</header>\n";
}

// The generator's verdict, leading its line: where it fails below it.
std::string verdict_cell(const generator_report& generator)
{
    return "<td class=\"verdict\">" + verdict_badge(generator.judged, "#" + generator.name) +
           fails_at_note(generator.judged, generator.fails_at, generator.tested_to) + "</td>";
}

// `form` is "sample" or "full" and ends the link's target: for a generator named abc the badge
// leads to "#abc-sample". why_row builds the same targets, so the two must change together, along
// with the ids they point to.
std::string stream_cell(const generator_report& generator, const stream_outcome& stream, const char* form)
{
    const std::string href = fmt::format("#{}-{}", generator.name, form);
    // These three verdicts leave the stream unjudged, so the badge carries the reason as its hover
    // text. For the others an empty title is passed, which is also verdict_badge's default.
    const bool with_problem =
        stream.overall == verdict::error || stream.overall == verdict::not_run || stream.overall == verdict::incomplete;
    std::string cell =
        "<td class=\"stream\">" + verdict_badge(stream.overall, href, with_problem ? stream_problem(stream) : "");
    // A stream that repeats another keeps its own badge and only adds "= X" after it, with the
    // full sentence on hover.
    if (!stream.same_as.empty())
        cell += " <small title=\"the same stream as " + html_escaped(stream.same_as) +
                "\">= " + html_escaped(stream.same_as) + "</small>";
    return cell + "</td>";
}

std::string cost_cell(const generator_report& generator)
{
    const cost_figures& cost = generator.cost;
    // This test has to come before the one on `measured`: a stream given by its command has no
    // cost to measure, and without this return an unmeasured one would be shown as an ERROR.
    if (generator.row == nullptr)
        return "<td class=\"num none\" title=\"a stream given by its command has no cost\">&ndash;</td>";
    if (!cost.measured)
        return "<td class=\"num\">" + verdict_badge(verdict::error, "", cost.problem) + "</td>";
    const std::string figures = fmt::format("{:g} <small>{}&ndash;{}</small>", cost.median, cost.min, cost.max);
    // The mark's span is written even when it is empty, so that stable and unstable cells have the
    // same elements and the style can treat them alike.
    if (!cost.unstable)
        return "<td class=\"num\">" + figures + "<span class=\"mark\"></span></td>";
    return "<td class=\"num unstable\" title=\"unstable: " + html_escaped(unstable_rule()) + "\">" + figures +
           "<span class=\"mark\">&dagger;</span></td>";
}

std::string rate_cell(const rate_figures& rate)
{
    // An unmeasured rate means two things, told apart by its problem: with no problem there was
    // nothing to measure and the cell is a dash; with one, the measurement failed and the next
    // test shows an ERROR badge with that problem.
    if (!rate.measured && rate.problem.empty())
        return "<td class=\"num none\" title=\"a file has no rate: no generator of it runs\">&ndash;</td>";
    if (!rate.measured)
        return "<td class=\"num rate\">" + verdict_badge(verdict::error, "", rate.problem) + "</td>";
    return fmt::format("<td class=\"num rate\">{:.0f}</td>", rate.median);
}

// Serves both white z columns: `count` is the picture's own count or that of the large area. Both
// hang on the same picture, so when it is not offered or was not made, the two cells say the same.
std::string z_cell(const generator_report& generator, const white_count& count)
{
    if (!has_picture(generator))
        return "<td class=\"num none\" title=\"no picture: the viewer does not offer it\">&ndash;</td>";
    if (!generator.picture.made)
        return "<td class=\"num\">" + verdict_badge(verdict::error, "", generator.picture.problem) + "</td>";
    // The flag is decided on the count itself, not on the printed figure, which is rounded to one
    // decimal: a z of -10.34 is shown as "-10.3". A figure that looks equal to the limit may
    // therefore be flagged or not.
    const bool flag = white_count_flagged(count);
    return fmt::format("<td class=\"num{}\">{:+.1f}<span class=\"mark\">{}</span></td>", flag ? " flag" : "", count.z,
                       flag ? "&#9873;" : "");
}

// The name with a chance to break after each underscore (and each other
// mark a stream's name may hold), for a narrow screen.
std::string breakable(const std::string& name)
{
    std::string text;
    // Escaping comes first, since the other way round the <wbr> tags would be escaped too. None of
    // the five marks occurs in an escaped character such as "&amp;", so no entity is split, and
    // the bytes of a multi-byte character match none of them and stay together. "a_b" becomes
    // "a_<wbr>b".
    for (const char c : html_escaped(name))
        text += std::string(1, c) + (std::string_view("_@.+-").find(c) != std::string_view::npos ? "<wbr>" : "");
    return text;
}

// Below the line of a generator that is not PASSED, why: what the engine
// that decides its verdict found first, in words, linked to where the
// stream's section says it all; for an ERROR, its problem.
std::string why_row(const generator_report& generator, const std::string& docs)
{
    size_t form = 0;
    // deciding_result also sets `form`, the place of the deciding stream: 0 for the sample stream,
    // otherwise the full one.
    const engine_result* found = deciding_result(generator, &form);
    // No row is written when no engine decides the verdict, or when a flagged result has no
    // finding to put in words. An engine in error passes this test without findings, because its
    // problem is shown instead.
    if (found == nullptr || (statistic_flagged(found->judged) && found->findings.empty()))
        return "";
    const char* stream = form == 0 ? "sample" : "full";
    // A generator of the suite has two streams, so the link names which one, as in "sample stream,
    // dieharder". A stream given by its command has one, and the engine's name is enough.
    const std::string where = fmt::format("<a href=\"#{}-{}\">{}{}</a>", html_escaped(generator.name), stream,
                                          generator.row ? std::string(stream) + " stream, " : "", found->engine);
    // front() relies on the return above, which has ruled out a flagged result with no findings.
    // finding_html gives finished HTML and is not escaped again; the problem is plain text and is
    // escaped here.
    const std::string why = statistic_flagged(found->judged)
                                ? finding_html(found->engine, found->findings.front(), docs)
                                : html_escaped(found->problem);
    // The empty cell and the colspan of 7 together fill the summary's eight columns. A column
    // added to or taken from the table must change this number as well.
    return "<tr class=\"why\"><td></td><td colspan=\"7\"><div>" + why + " <small>(" + where +
           ")</small></div></td></tr>\n";
}

// Each generator has a tbody of its own, which holds its line and the line of why below it, so
// that the two stay one group.
std::string summary(const report& whole)
{
    std::string table = fmt::format(
        "<table class=\"summary\">\n<thead><tr><th>verdict</th><th>generator</th>"
        "<th class=\"stream\">sample stream</th><th class=\"stream\">full stream</th><th class=\"num\">cycles "
        "per call</th><th class=\"num rate\">MB/s</th>"
        "<th class=\"num\">white z {0}&sup2;</th><th class=\"num\">white z {1}&sup2;</th></tr></thead>\n",
        picture_side, large_side);
    for (const generator_report& generator : whole.generators) {
        const std::string name = html_escaped(generator.name);
        // The cells must keep the order of the header's columns. breakable gets the raw name
        // because it escapes for itself; given `name`, already escaped, it would turn "&amp;" into
        // "&amp;amp;". A stream without a row gets a dash for its full form, so that the later
        // cells stay in their columns.
        table +=
            "<tbody>\n<tr id=\"summary-" + name + "\">" + verdict_cell(generator) + "<th scope=\"row\"><a href=\"#" +
            name + "\">" + breakable(generator.name) + "</a></th>" +
            stream_cell(generator, generator.streams.sample, "sample") +
            (generator.row ? stream_cell(generator, generator.streams.full, "full")
                           : "<td class=\"stream none\" title=\"a stream of bytes has no other form\">&ndash;</td>") +
            cost_cell(generator) + rate_cell(generator.rate) + z_cell(generator, generator.picture.count) +
            z_cell(generator, generator.picture.large) + "</tr>\n" + why_row(generator, whole.docs) + "</tbody>\n";
    }
    return table + "</table>\n";
}

std::string legend()
{
    // The arguments fill the braces by position: five badges, the two q limits, the rule for
    // unstable cost, the z limit, then the sides and the density, a side given twice for each
    // "by". The limits and sizes follow their constants, but figures written into the sentences,
    // such as "some 16,000 pictures" or "at least ten", do not and need changing by hand.
    return fmt::format(
        "<section class=\"legend\">\n<h2>How to read it</h2>\n<p class=\"verdicts\">{} {} {} the report's verdict "
        "on a stream, the worst of its engines' (streamtest, dieharder, PractRand's RNG_test), each engine's its "
        "worst result's; a generator's, the worst of its streams', with the shortest length of stream at which one "
        "fails (KiB, MiB, GiB: powers of two). {} an engine's child died or a result was missing: short of a "
        "failure found, the stream is not judged. {} no engine ran, or none was asked for.</p>\n"
        "<p>Each p-value's two-sided q = 2&middot;min(p, 1 &minus; p); Holm's step-down correction over the "
        "stream's results; <b>FAILED</b> where an adjusted q is below {}, <b>SUSPECT</b> below {}, else "
        "<b>PASSED</b>. A SUSPECT result is re-tested on a later, separate part of its stream with twice the "
        "samples (at least ten) and settled by it, or stays SUSPECT with both figures shown. A PARTIAL stream is "
        "one collected from a plan before all its tests have given their results. dieharder's own assessment "
        "(PASSED, WEAK, FAILED, at its per-test threshold) stands beside each result, never in its place.</p>\n"
        "<p><span class=\"mark\">&dagger;</span> <i>unstable cost</i>: {}. Cycles per call: the median over "
        "the epochs, then the least and the greatest. MB/s: the "
        "stream's median rate into a pipe (10<sup>6</sup> bytes a second), samplestream's sample form for a "
        "generator of the suite.</p>\n"
        "<p><span class=\"mark\">&#9873;</span> <b>|z| &gt; {:g}</b>, flagged: how many standard deviations the "
        "white pixels lie from a uniform generator's count, on the viewer's {} by {} area at {} points per pixel "
        "(the picture) and on a {} by {} area at 1 point per pixel, which shows a lattice or a short cycle that "
        "the picture fills over. A uniform generator shows one in some 16,000 pictures.</p>\n"
        "<p><i>Spectrum</i>, beside each picture: how strongly the pixels hit on the {} by {} area repeat at each "
        "frequency, the slowest at the centre. Points that keep to evenly spaced parallel lines, as a lattice's do, "
        "give a dark dot and its mirror across the centre: the lines run across the dot's direction from the "
        "centre, closer together the farther out the dot lies, and the darker the dot, the plainer the lines. A "
        "row of dots is one set of lines with its overtones; a scatter of them, a lattice. A uniform generator "
        "leaves the spectrum white (a dot in about one area in 10,000). Points held to a lattice fall on each "
        "other less often than chance, which is why such a white count is flagged below zero.</p>\n"
        "<p>Sample stream: the sample file's bytes and on in that form; full stream: each value at the "
        "generator's full width; = X: the same stream as X, tested once. Bytes drawn: how much of the stream "
        "a test read, to within what a pipe holds. "
        "Below a generator that is not PASSED, why, in words: what the engine that decides its verdict found "
        "first, linked to the test's description; each stream's part says all each engine found, and gives the "
        "command that repeats each engine's run (and each of dieharder's tests) by hand, from the project's "
        "root.</p>\n</section>\n",
        verdict_badge(verdict::passed), verdict_badge(verdict::suspect), verdict_badge(verdict::failed),
        verdict_badge(verdict::error), verdict_badge(verdict::not_run), plain_number(failed_below),
        plain_number(suspect_below), html_escaped(unstable_rule()), white_z_flag, picture_side, picture_side,
        picture_density, large_side, large_side, large_side, large_side);
}

// What fed the streams: samplestream for the suite's generators, each
// stream's own command for a --stream.
std::string feeders(const report& whole)
{
    // A generator with a row is one of the suite's; one without is a stream given to the run. A
    // report may hold both kinds, and then both feeders are named. With no generators at all the
    // answer is samplestream.
    const bool rows = std::any_of(whole.generators.begin(), whole.generators.end(),
                                  [](const generator_report& generator) { return generator.row != nullptr; });
    const bool streams = std::any_of(whole.generators.begin(), whole.generators.end(),
                                     [](const generator_report& generator) { return generator.row == nullptr; });
    const std::string samplestream = "<code>samplestream</code>";
    if (rows && streams)
        return samplestream + " for the suite's generators, its own command for each stream given";
    return streams ? "each stream's own command" : samplestream;
}

// The tests that gave results on any stream, in the order first met, with
// the ntuples each ran at.
std::string tests_run(const report& whole)
{
    // One line of the list: a test is known by its number and name together, and its ntuples are
    // held once each, however many streams and generators ran it.
    struct test_run {
        int number;
        std::string name;
        std::vector<int> ntuples;
    };
    std::vector<test_run> tests;
    for (const generator_report& generator : whole.generators)
        for (const stream_outcome* stream : {&generator.streams.sample, &generator.streams.full})
            for (const engine_result& engine : stream->engines)
                for (const test_outcome& test : engine.tests) {
                    auto known = std::find_if(tests.begin(), tests.end(), [&](const test_run& each) {
                        return each.number == test.number && each.name == test.test;
                    });
                    // insert gives back an iterator to the new element, so `known` is valid below
                    // even if the vector had to move its storage. The search by number and name
                    // before it keeps each test to one entry, in the order first met.
                    if (known == tests.end())
                        known = tests.insert(tests.end(), {test.number, test.test, {}});
                    // A test met at ntuple 2, then 1, then 2 again on another stream holds 2 and 1
                    // here; they are sorted only when the list is written.
                    if (std::find(known->ntuples.begin(), known->ntuples.end(), test.ntuple) == known->ntuples.end())
                        known->ntuples.push_back(test.ntuple);
                }
    // The div opened here is closed by both returns below, the early one for no results and the
    // last one.
    std::string text = "<div class=\"tests-run\">\n<h2>Tests run</h2>\n";
    // A length of 0 leaves out the whole paragraph, PractRand's part included, even if its version
    // is known.
    if (whole.to != 0) {
        text += "<p>" + described("streamtest", "streamtest.md#the-tests", whole.docs) +
                ", the suite's own battery, on every stream at each doubling of its length from 1 MiB to " +
                byte_length(whole.to);
        if (!whole.practrand_version.empty())
            text += "; PractRand's " + described("RNG_test", "findings.md#practrands-tests", whole.docs) + " " +
                    html_escaped(whole.practrand_version) +
                    " to the same length, with its expanded tests (<code>-te 1</code>)";
        text += ".</p>\n";
    }
    if (tests.empty()) {
        // The order of the reasons matters: a battery that was not asked for is named first, even
        // if dieharder is missing as well. Errors are given as the reason only when a battery was
        // asked for and dieharder was found.
        const char* why = whole.battery == battery_choice::none ? "no battery was asked for (--battery none)"
                          : whole.dieharder_version.empty()     ? "dieharder was not found on PATH"
                                                                : "every stream ended in an error";
        return text + "<p>dieharder: none run, " + std::string(why) + ".</p>\n</div>\n";
    }
    text += fmt::format(
        "<p>dieharder, {} battery{}, fed over a pipe by {}:</p>\n<ul>\n", battery_choice_name(whole.battery),
        whole.battery == battery_choice::full ? ", each test at its fixed p-value samples (-k 2)" : "", feeders(whole));
    // Taken by a reference that is not const, since the ntuples are sorted in place. The tests
    // themselves keep the order in which they were met.
    for (test_run& test : tests) {
        std::sort(test.ntuples.begin(), test.ntuples.end());
        // The test's name is passed as if it were a finding, only to get the page that describes
        // it. It is escaped before described, which expects text already made safe.
        text +=
            fmt::format("<li><b>{}</b> {}", test.number,
                        described(html_escaped(test.name), words_of_finding("dieharder", test.name).doc, whole.docs));
        // A single ntuple is left out; a test run at 1 and 2 says "ntuple 1, 2".
        if (test.ntuples.size() > 1)
            text += fmt::format(" <small>ntuple {}</small>", fmt::join(test.ntuples, ", "));
        text += "</li>\n";
    }
    return text + "</ul>\n</div>\n";
}

}  // namespace

// Joins the parts into one string and writes no file. The elements opened here are closed here:
// the summary and the tests run share one section, the legend stands beside it in the same div,
// and main holds the generators' sections in the order of the summary's lines.
std::string format_html(const report& whole)
{
    std::string page = head(whole) + "<body>\n" + header(whole) +
                       "<div class=\"top\">\n<section id=\"summary\" class=\"summary\">\n" + summary(whole) +
                       tests_run(whole) + "</section>\n" + legend() + "</div>\n<main>\n";
    for (const generator_report& generator : whole.generators)
        page += generator_section(generator, whole.docs);
    return page + "</main>\n</body>\n</html>\n";
}
