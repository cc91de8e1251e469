// A generator's section of index.html: its picture, the figures of each
// column, and for each stream a table of every test, each with the command
// that repeats it by hand.
#include <cmath>
#include <fmt/format.h>

#include "prngreport/columns/cost.h"
#include "prngreport/columns/frequency_picture.h"
#include "prngreport/columns/picture.h"
#include "prngreport/model/verdicts.h"
#include "prngreport/report/page_html.h"

namespace {

// The viewer's picture, shown small: a uniform picture reads as an even
// grey, a lattice or a cycle as a pattern. A click opens it at full size,
// pixel for pixel, with no script and the image embedded only once. Beside
// it the large area's spectrum, pixel for pixel: what it shows is single
// dots, which any scaling would blur.
std::string picture_part(const generator_report& generator)
{
    // The base64 text goes in unescaped, since its alphabet holds no character that HTML treats as
    // markup. The name is escaped because it stands inside a quoted attribute.
    if (generator.picture.made)
        return fmt::format("<details class=\"picture\"><summary><img width=\"{0}\" height=\"{0}\" alt=\"{1}'s "
                           "picture\" src=\"data:image/png;base64,{2}\">\n<span class=\"closed\">{0} &times; {0}: "
                           "click for full size</span><span class=\"opened\">click to close</span></summary>"
                           "</details>\n"
                           "<figure class=\"spectrum\"><img width=\"{3}\" height=\"{3}\" alt=\"the spectrum of "
                           "{1}'s {4} by {4} area\" src=\"data:image/png;base64,{5}\">\n<figcaption>spectrum of the "
                           "{4} &times; {4} area: dots are lines the points keep to</figcaption></figure>\n",
                           picture_side, html_escaped(generator.name), base64(generator.picture.png), spectrum_side,
                           large_side, base64(generator.picture.spectrum_png));
    // Asked only once no picture was made, so what gets past this line is a picture that was due
    // and did not come. A stream too short for it counts as not run, any other problem as an
    // error.
    if (!has_picture(generator))
        return "<div class=\"picture none\">no picture: the viewer does not offer it</div>\n";
    return "<div class=\"picture none\">" +
           verdict_badge(generator.picture.too_short ? verdict::not_run : verdict::error) + " " +
           html_escaped(generator.picture.problem) + "</div>\n";
}

// A statistic's flag: by its verdict within its stream's results once
// judged there, by |z| until then.
std::string flag_mark(bool flagged, verdict judged)
{
    // Empty text for an unflagged figure lets callers append the mark without a test of their own.
    if (!flagged)
        return "";
    // Here not_run means that the figure has not been judged among its stream's results yet, so
    // the title names the plain |z| threshold, taken from white_z_flag so that the page follows
    // the constant.
    if (judged == verdict::not_run)
        return fmt::format(" <b class=\"flag\" title=\"|z| &gt; {:g}\">&#9873; flagged</b>", white_z_flag);
    return std::string(" <b class=\"flag\" title=\"judged among the sample stream's results\">&#9873; ") +
           verdict_name(judged) + "</b>";
}

// A white count carries both its z and its verdict, so white_count_flagged decides whether there
// is a mark and count.judged what it says.
std::string flag_mark(const white_count& count)
{
    return flag_mark(white_count_flagged(count), count.judged);
}

// For the ent statistics, which come here with a verdict alone: it decides both whether the mark
// shows and what it reads.
std::string flag_mark(verdict judged)
{
    return flag_mark(statistic_flagged(judged), judged);
}

// "6,171,992.7": a figure to a tenth, its thousands grouped.
std::string tenths(double value)
{
    // llround has no defined result for a NaN or an infinity, and a negative value would wrap
    // around in the cast to uint64_t, so these are printed plainly, without grouping.
    if (!std::isfinite(value) || value < 0)
        return fmt::format("{:.1f}", value);
    // Rounding once, to whole tenths, lets a carry reach the integer part: 999.96 becomes 10000
    // tenths and prints as "1,000.0". Rounding the fraction by itself could give a tenth of 10.
    const auto in_tenths = static_cast<uint64_t>(std::llround(value * 10));
    return grouped(in_tenths / 10) + "." + std::to_string(in_tenths % 10);
}

// The sign of z is always printed, so that too many white pixels (+) and too few (-) are told
// apart at a glance.
std::string white_figures(const white_count& count, uint64_t pixels)
{
    return fmt::format("{} of {} pixels; a uniform generator leaves {} &plusmn; {}; <b>z {:+.1f}</b>{}",
                       grouped(count.white), grouped(pixels), tenths(count.expected), tenths(count.deviation), count.z,
                       flag_mark(count));
}

std::string cost_figures_text(const cost_figures& cost)
{
    // Without a measurement the figures mean nothing, so the problem takes their place.
    if (!cost.measured)
        return verdict_badge(verdict::error) + " " + html_escaped(cost.problem);
    std::string text = fmt::format("<b>{:g}</b>, least {}, greatest {}, over {} {}", cost.median, cost.min, cost.max,
                                   cost.figures.size(), cost.figures.size() == 1 ? "epoch" : "epochs");
    // With one epoch the list would only repeat the figure already given as median, least and
    // greatest.
    if (cost.figures.size() > 1)
        text += fmt::format(" ({})", fmt::join(cost.figures, ", "));
    if (cost.unstable)
        text += " <span class=\"unstable\">&dagger; unstable: " + html_escaped(unstable_rule()) + "</span>";
    return text;
}

std::string ent_figures_text(const ent_figures& ent)
{
    // Both states without figures return here, before any number is formatted; they differ only in
    // the badge, as each brings its own problem text.
    if (ent.state == ent_figures::not_run)
        return verdict_badge(verdict::not_run) + " " + html_escaped(ent.problem);
    if (ent.state == ent_figures::failed)
        return verdict_badge(verdict::error) + " " + html_escaped(ent.problem);
    // The coefficient divides by the variance of the bytes, which is zero when all are equal,
    // hence the NaN. It is said in words, with neither an error bound nor a flag.
    const std::string serial =
        std::isnan(ent.serial_correlation)
            ? std::string("serial correlation undefined (every byte the same)")
            : fmt::format("serial correlation {:.6f} (&plusmn; {:.6f}){}", ent.serial_correlation, ent.serial_error,
                          flag_mark(ent.serial_judged));
    // Each flag follows the statistic it judges: chi-square's comes right after its p and q, the
    // serial correlation's is already inside `serial`. The mean and Monte Carlo figures carry
    // none.
    return fmt::format("entropy {:.6f} bits per byte; &chi;&sup2; {:.2f} (p {:.4g}, two-sided q {:.4g}){}; mean "
                       "{:.4f}; Monte Carlo &pi; {:.6f} (error {:.4f} %); {}",
                       ent.entropy, ent.chi_square, ent.chi_square_p, ent.chi_square_q,
                       flag_mark(ent.chi_square_judged), ent.mean, ent.monte_carlo_pi, ent.pi_error, serial);
}

std::string rate_figures_text(const rate_figures& rate)
{
    // An empty problem is what tells "nothing to measure" from a measurement that failed. This
    // test must come before the next one, which would otherwise show an error badge with no reason
    // beside it.
    if (!rate.measured && rate.problem.empty())
        return verdict_badge(verdict::not_run) + " a file has no rate: no generator of it runs here";
    if (!rate.measured)
        return verdict_badge(verdict::error) + " " + html_escaped(rate.problem);
    // The format after the colon applies to each element that fmt::join yields, so the epochs show
    // a tenth while the summary figures are whole numbers.
    return fmt::format("<b>{:.0f}</b> MB/s, {:.0f} to {:.0f} over {} {} ({:.1f})", rate.median, rate.min, rate.max,
                       rate.figures.size(), rate.figures.size() == 1 ? "epoch" : "epochs",
                       fmt::join(rate.figures, ", "));
}

std::string figures_part(const generator_report& generator)
{
    std::string list = "<dl>\n";
    // The source is one of three, tested in this order: a row of the generator table, a file, or
    // else a shell command. Only a row has a cost in cycles, since only there is a call to time.
    if (generator.row != nullptr)
        list += "<dt>cycles per call</dt><dd>" + cost_figures_text(generator.cost) + "</dd>\n";
    else if (!generator.file.empty())
        list += "<dt>file</dt><dd><code>" + html_escaped(generator.file) + "</code>, " +
                std::to_string(generator.file_bytes) +
                " bytes: each column and engine runs to the length it holds</dd>\n";
    else
        list += "<dt>command (run by <code>/bin/sh -c</code>, once for each reader)</dt><dd><code>" +
                html_escaped(generator.command) + "</code></dd>\n";
    if (!generator.seeds.empty())
        list += "<dt>seeds interleaved</dt><dd>" + html_escaped(generator.seeds) +
                ": the streams of these seeds, each run at once, a word of each in turn</dd>\n";
    // This entry stands for each kind of source; rate_figures_text itself says why a file has no
    // rate.
    list += "<dt>rate into a pipe" + std::string(generator.row ? ", samplestream's sample form" : "") + "</dt><dd>" +
            rate_figures_text(generator.rate) + "</dd>\n";
    // The white counts come from the picture, so they are left out when none was made;
    // picture_part gives the reason.
    if (generator.picture.made) {
        // `white` is a fraction, shown as a percentage: 0.25 prints as "25.000 %". The count
        // behind it follows, with what a uniform generator would leave.
        list += fmt::format("<dt>white, {0} by {0} at {1} points per pixel</dt><dd><b>{2:.3f} %</b>: {3}</dd>\n",
                            picture_side, picture_density, 100 * generator.picture.white,
                            white_figures(generator.picture.count, picture_pixels));
        list += fmt::format("<dt>white, {0} by {0} at 1 point per pixel</dt><dd>{1}</dd>\n", large_side,
                            white_figures(generator.picture.large, large_pixels));
    }
    // A file or a command has no viewer to define its points, so the page says how they are taken
    // from the stream: two successive 16-bit words make one point, each reduced modulo the side.
    if (generator.row == nullptr)
        list += fmt::format("<dt>picture</dt><dd>pairs of the stream's 16-bit little-endian words, each modulo "
                            "the side: {0} by {0} for the picture, {1} by {1} for the large area</dd>\n",
                            picture_side, large_side);
    list += std::string("<dt><code>ent -t</code> over the 1,000,000 bytes of the ") +
            (generator.row ? "sample file" : "stream's start") + "</dt><dd>" + ent_figures_text(generator.ent) +
            "</dd>\n</dl>\n";
    return list;
}

// The text goes in as it is, so that callers can pass markup such as "&ndash;" or a line break.
// Text that is not HTML yet must be escaped before the call.
std::string number_cell(const std::string& text)
{
    return "<td class=\"num\">" + text + "</td>";
}

// Whether the stream has more than one result line of the test.
bool several_lines(const engine_result& result, const test_outcome& test)
{
    int lines = 0;
    // Each match adds 1, and the test matches itself as it is one of result.tests, so only a count
    // above 1 means that there are other lines to tell it from.
    for (const test_outcome& each : result.tests)
        lines += each.number == test.number && each.test == test.test && each.ntuple == test.ntuple;
    return lines > 1;
}

// Says how the re-run bore on the verdict beside it, where test.judged is the verdict that stands
// for the test.
std::string verdict_note(const test_outcome& test)
{
    if (!test.rerun)
        return "";
    // Must come before the verdict is read: a re-run that did not run has settled nothing.
    if (!test.rerun->problem.empty())
        return " <small>the re-run did not run</small>";
    // Only a verdict still at suspect counts as open. Any other, failed as well as passed, is said
    // to be settled.
    return test.judged == verdict::suspect ? " <small>suspect again in the re-run</small>"
                                           : " <small>settled by the re-run</small>";
}

// The command that repeats a run, under its figures across the table.
std::string command_row(const std::string& command)
{
    if (command.empty())
        return "";
    // The colspan must equal the number of columns in the table head that stream_part writes, nine
    // now. A column added there needs a change here and a cell in both rows of test_rows.
    return "<tr class=\"by-hand\"><td colspan=\"9\"><code>" + html_escaped(command) + "</code></td></tr>\n";
}

// A test's result, its command, and its re-run, if any, with its own: a
// tbody of their own, so that they stay together when the table folds.
std::string test_rows(const engine_result& result)
{
    std::string rows;
    for (const test_outcome& test : result.tests) {
        rows += fmt::format("<tbody class=\"{}\">\n<tr><td><b>{}</b> {}{}</td>", verdict_class(test.judged),
                            test.number, html_escaped(test.test),
                            several_lines(result, test) ? fmt::format(" <small>line {}</small>", test.line + 1) : "") +
                number_cell(std::to_string(test.ntuple)) + number_cell(std::to_string(test.psamples)) +
                number_cell(fmt::format("{:.8f}", test.p)) + number_cell(fmt::format("{:.3g}", test.q)) +
                number_cell(fmt::format("{:.3g}", test.adjusted)) + "<td>" + assessment_name(test.said) + "</td>" +
                "<td>" + verdict_badge(test.judged) + verdict_note(test) + "</td>" +
                number_cell(
                    grouped(test.bytes_drawn) +
                    (test.periods_drawn > 1
                         ? fmt::format("<br><small class=\"periods\">drew {:.1f} periods</small>", test.periods_drawn)
                         : "")) +
                "</tr>\n" + command_row(test.command);
        if (test.rerun) {
            const retest& again = *test.rerun;
            // A re-run with a problem has no figures to trust, so dashes fill their cells and the
            // problem stands beside an error badge. The bytes skipped, the psamples and the
            // command are printed either way.
            const bool ran = again.problem.empty();
            // The ntuple is the first run's, as the re-run repeats the same test. The badge judges
            // the re-run's own adjusted q, so it can differ from the one in the row above, which
            // gives the test's final verdict.
            rows +=
                fmt::format("<tr class=\"rerun\"><td>re-run <small>after {} bytes</small></td>", grouped(again.skip)) +
                number_cell(std::to_string(test.ntuple)) + number_cell(std::to_string(again.psamples)) +
                number_cell(ran ? fmt::format("{:.8f}", again.p) : "&ndash;") +
                number_cell(ran ? fmt::format("{:.3g}", again.q) : "&ndash;") +
                number_cell(ran ? fmt::format("{:.3g}", again.adjusted) : "&ndash;") + "<td>" +
                (ran ? assessment_name(again.said) : "&ndash;") + "</td><td>" +
                (ran ? verdict_badge(judged_by(again.adjusted))
                     : verdict_badge(verdict::error) + " <small>" + html_escaped(again.problem) + "</small>") +
                "</td>" + number_cell(grouped(again.bytes_drawn)) + "</tr>\n" + command_row(again.command);
        }
        rows += "</tbody>\n";
    }
    return rows;
}

// Each engine's verdict on the stream, where it fails, how far it tested
// and what it found, each finding in words, and the command that repeats
// its run; the problem and the results of an engine judged by its tests
// follow in full.
std::string engines_part(const stream_outcome& stream, const std::string& docs)
{
    // Each list item stays open until the end of the loop, since the nested list of findings and
    // the command belong inside it.
    std::string list = "<ul class=\"engines\">\n";
    for (const engine_result& result : stream.engines) {
        list += "<li><b>" + result.engine + "</b> " + verdict_badge(result.judged) +
                fails_at_note(result.judged, result.fails_at, length_tested(result));
        if (result.bytes_tested > 0)
            list += " <small>tested to " + byte_length(result.bytes_tested) + "</small>";
        // Only an engine that is not judged by its tests has its problem here, and only when its
        // verdict is none of passed, suspect and failed. For an engine judged by its tests,
        // stream_part prints an error's problem above the table.
        if (!result.by_test && result.judged != verdict::passed && result.judged != verdict::suspect &&
            result.judged != verdict::failed && !result.problem.empty())
            list += " " + html_escaped(result.problem);
        if (!result.too_short.empty() && result.judged != verdict::not_run)
            list += " " + html_escaped(result.too_short);
        // An engine judged by its tests but without any result takes the other branch, so that it
        // does not point to a table that stream_part leaves out.
        if (result.by_test && !result.tests.empty()) {
            list += " <small>its results below</small>";
            // Gathered first, so that no empty list is written when there are no findings.
            std::string named;
            for (const std::string& finding : result.findings)
                named += "<li>" + finding_html(result.engine, finding, docs) + "</li>\n";
            if (!named.empty())
                list += "\n<ul class=\"findings\">\n" + named + "</ul>\n";
        } else if (!result.findings.empty()) {
            list += "\n<ul class=\"findings\">\n";
            for (const std::string& finding : result.findings)
                list += "<li>" + finding_html(result.engine, finding, docs) + "</li>\n";
            list += "</ul>\n";
        }
        // An engine that was not run has no run to repeat, even where its command is known.
        if (!result.command.empty() && result.judged != verdict::not_run)
            list += "<div class=\"by-hand\">" + command_html(result.command) + "</div>\n";
        list += "</li>\n";
    }
    return list + "</ul>\n";
}

std::string stream_part(const generator_report& generator, bool full_form, const std::string& docs)
{
    // The two streams are laid out alike, so one flag picks the outcome, the id and the heading.
    // The ids read "NAME-sample" and "NAME-full", distinct from the section's own "NAME".
    const stream_outcome& stream = full_form ? generator.streams.full : generator.streams.sample;
    std::string part =
        fmt::format("<h3 id=\"{}-{}\">{} stream {}{}</h3>\n", html_escaped(generator.name),
                    full_form ? "full" : "sample", full_form ? "full" : "sample", verdict_badge(stream.overall),
                    fails_at_note(stream.overall, stream.fails_at, stream.tested_to));
    // Word size and byte order matter only to words longer than a byte, so a stream of 8-bit words
    // needs no note.
    if (stream.word_bits > 8)
        part += fmt::format("<p>Read as {}-bit words, least significant byte first: the engines fold out the low "
                            "bits of each word.</p>\n",
                            stream.word_bits);
    part += engines_part(stream, docs);
    if (!stream.same_as.empty())
        part += "<p>The same stream as " + html_escaped(stream.same_as) + ": its bytes are tested once.</p>\n";
    // A second pass over the same engines, after the list of them all: only those judged by their
    // tests have a table.
    for (const engine_result& result : stream.engines) {
        if (!result.by_test)
            continue;
        // Tests that ended before the error are still shown, with a warning first, so that a row
        // of passes is not read as a verdict on the stream.
        if (result.judged == verdict::error) {
            part += "<p class=\"problem\">" + html_escaped(result.problem) + "</p>\n";
            if (!result.tests.empty())
                part += "<p>The results of the tests that did end, which say nothing of the stream as a whole:</p>\n";
        } else if (result.judged == verdict::not_run && !result.problem.empty()) {
            part += "<p>" + html_escaped(result.problem) + "</p>\n";
        }
        // Comes after the problem is printed, so that an engine without results still gives its
        // reason but leaves no table with a head and no rows.
        if (result.tests.empty())
            continue;
        // Beside the report's verdict, the engine's own assessment.
        part += "<table class=\"tests\">\n<thead><tr><th>test</th><th class=\"num\">ntuple</th><th class=\"num\">"
                "psamples</th><th class=\"num\">p</th><th class=\"num\">q</th><th class=\"num\">adjusted q</th>"
                "<th>" +
                html_escaped(result.engine) + "</th><th>verdict</th><th class=\"num\">bytes drawn</th></tr></thead>\n" +
                test_rows(result) + "</table>\n";
    }
    return part;
}

}  // namespace

// Puts the section together: heading, picture and figures, then the sample stream before the full
// one. `docs` is the prefix of the links from findings to their descriptions; when it is empty
// they carry no link.
std::string generator_section(const generator_report& generator, const std::string& docs)
{
    const std::string name = html_escaped(generator.name);
    return "<section class=\"generator\" id=\"" + name + "\">\n<h2>" + verdict_badge(generator.judged) +
           fails_at_note(generator.judged, generator.fails_at, generator.tested_to) + " " + name +
           " <a class=\"up\" href=\"#summary\" title=\"back to the summary\">&uarr;</a></h2>\n<div "
           "class=\"figures\">\n" +
           picture_part(generator) + figures_part(generator) + "</div>\n" + stream_part(generator, false, docs) +
           stream_part(generator, true, docs) + "</section>\n";
}
