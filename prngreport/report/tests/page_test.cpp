// index.html printed from a small model made by hand: a summary line per
// generator with its verdicts, the command that repeats each test, hostile
// texts kept as text, each picture embedded once.
#include <gtest/gtest.h>

#include <set>

#include "generators/find_generator.h"
#include "prngreport/columns/cost.h"
#include "prngreport/engines/dieharder/hand_commands.h"
#include "prngreport/model/verdicts.h"
#include "prngreport/process/find_program.h"
#include "prngreport/report/outputs.h"
#include "prngreport/report/tests/measured_generator.h"

namespace {

// The fixed 100 samples and 1,000,000 bytes are filler shared by the results. No verdict is set
// here: a result gets one when judged passes its whole list to judge_results.
test_outcome result(int number, const char* name, double p, int ntuple = 0)
{
    test_outcome test;
    test.number = number;
    test.test = name;
    test.ntuple = ntuple;
    test.psamples = 100;
    test.p = p;
    test.bytes_drawn = 1000000;
    return test;
}

// Builds a stream whose dieharder run finished. The results are judged together as one list, and
// only then can worst_of reduce their verdicts to the engine's. The list is taken by value and
// moved in, so callers can pass a braced list.
stream_outcome judged(std::vector<test_outcome> tests)
{
    stream_outcome stream = listed_stream();
    dieharder(stream).problem.clear();
    dieharder(stream).tests = std::move(tests);
    judge_results(dieharder(stream).tests);
    dieharder(stream).judged = worst_of(dieharder(stream).tests);
    return stream;
}

// The suspect results of the stream re-run with p-value `p`, or not run
// for `problem`.
void rerun(stream_outcome& stream, double p, const std::string& problem = "")
{
    // Only results judged suspect get a re-run, so judged must have run first; failed and passed
    // ones keep their verdicts. With small_report's original_nrandom, test 15 is re-run while test
    // 0, with p = 0, stays as it is.
    for (test_outcome& test : dieharder(stream).tests)
        if (test.judged == verdict::suspect) {
            // The skip of 123456789 and the 200 samples show up in the page as --skip 123456789,
            // -p 200 and "after 123,456,789 bytes", which the tests below look for. Changing
            // either here means changing those texts too.
            retest again;
            again.skip = 123456789;
            again.psamples = 200;
            again.p = p;
            // The re-run is a single result, so its adjusted value is its two-sided one with no
            // correction for a list: p = 0.5 gives 2 * 0.5 = 1, far above the suspect limit.
            again.q = two_sided(p);
            again.adjusted = again.q;
            again.problem = problem;
            // settled is given the whole test, so the re-run has to be stored in it before the
            // verdict is worked out from both runs.
            test.rerun = again;
            test.judged = settled(test);
        }
    // The engine's verdict was taken before the re-runs and may rest on a suspect result that has
    // just been settled, so it is worked out again.
    dieharder(stream).judged = worst_of(dieharder(stream).tests);
}

// One text for each way a page can be upset: markup, both kinds of quote, an ampersand, a valid
// two-byte UTF-8 letter (c3 a9), a lone lead byte c3 followed by a space, and a terminal escape
// byte. The expected form is spelled out in the test on hostile texts.
const char hostile[] = "dieharder died: <script>alert('x')</script> & \"quoted\" caf\xc3\xa9 caf\xc3 \x1b[31m";

// original_nrandom: a failed sample stream, with a suspect result settled
// by its re-run, and a full stream that died; pd_rand: no picture, its full
// stream the same as its sample stream; csp_rand: an unstable cost, a
// flagged white count, a re-run that did not run.
// Each result's command as dieharder's battery notes it.
void with_hand_commands(report& whole)
{
    // Covers both forms of each generator, passing the stream that belongs to the form. The
    // commands depend on the report's battery, so a test that changes the battery or swaps a
    // stream calls this again before printing.
    for (generator_report& generator : whole.generators)
        for (const bool full_form : {false, true})
            note_hand_commands(generator, full_form,
                               dieharder(full_form ? generator.streams.full : generator.streams.sample), whole.battery);
}

// The model most tests here print. Tests reach the generators by position: 0 is original_nrandom,
// 1 is pd_rand, 2 is csp_rand. It is returned by value, so a test can alter its own copy without
// touching the others.
report small_report()
{
    report whole;
    whole.battery = battery_choice::full;
    whole.epochs = 3;
    whole.date = "2026-12-24T10:00:00+01:00";
    whole.processor = "Test CPU";
    // The argument with a space and an apostrophe makes the page quote it as a shell would need;
    // the other arguments must come out bare.
    whole.command_line = {"--out", "it's here", "--epochs", "3"};

    generator_report original = measured_generator("original_nrandom");
    original.picture.made = true;
    // Only the first four bytes resemble a PNG; the page embeds the bytes without needing a real
    // image. Each array differs in its tail so that its base64 can be found and counted
    // separately: these nine bytes become iVBORwECAwQF, with no padding.
    original.picture.png = {0x89, 'P', 'N', 'G', 1, 2, 3, 4, 5};
    original.picture.spectrum_png = {0x89, 'P', 'N', 'G', 's', 1};
    // The p-values are chosen for their verdicts. Test 0 with p = 0 fails. Test 15 has a two-sided
    // value of 2e-5, which stays between 1e-6 and 0.001 even if multiplied by four for the list,
    // so it is suspect. The ntuples 3 and 5 serve the test of commands, where only test 201 shows
    // its own.
    original.streams.sample = judged({result(0, "diehard_birthdays", 0), result(15, "diehard_runs", 0.00001),
                                      result(201, "rgb_minimum_distance", 0.5, 3), result(102, "sts_serial", 0.5, 5)});
    rerun(original.streams.sample, 0.5);
    dieharder(original.streams.full).judged = verdict::error;
    dieharder(original.streams.full).problem = hostile;

    generator_report pd = measured_generator("pd_rand");
    pd.streams.sample = judged({result(0, "diehard_birthdays", 0.5)});
    // The copy carries the sample's verdict along, so clearing the tests afterwards leaves a full
    // stream that is still passed but has no results of its own, only the name of the stream it
    // equals.
    pd.streams.full = pd.streams.sample;
    dieharder(pd.streams.full).tests.clear();
    pd.streams.full.same_as = "pd_rand, sample";

    generator_report csp = measured_generator("csp_rand");
    // 40 against 30 and 31 is the spread that makes the cost unstable; summarise has to follow the
    // figures, as it works from them.
    csp.cost.figures = {30, 40, 31};
    summarise(csp.cost);
    csp.picture.made = true;
    csp.picture.png = {0x89, 'P', 'N', 'G', 9, 8, 7};
    csp.picture.spectrum_png = {0x89, 'P', 'N', 'G', 's', 2};
    // Beyond the legend's |z| > 4 and given no verdict here, so the z alone gets it flagged. A
    // later test adds a verdict and expects the flag to go.
    csp.picture.large.z = -5.5;
    // A p-value near 1 is as suspicious as one near 0: 2 * (1 - 0.999996) = 8e-6, which is suspect
    // even when doubled for a list of two.
    csp.streams.sample = judged({result(4, "diehard_bitstream", 0.999996), result(8, "diehard_count_1s_str", 0.5)});
    // The re-run's p of 0 would be a failure if it counted. With a problem set it must not, and
    // the result stays suspect.
    rerun(csp.streams.sample, 0, "stopped: test 4: timed out after 60 s");

    whole.generators = {original, pd, csp};
    // The commands are noted on the copies inside the report, so this comes after the generators
    // are assigned. settle_verdicts comes last because a generator's verdict rests on streams that
    // are by then complete.
    with_hand_commands(whole);
    settle_verdicts(whole.generators);
    return whole;
}

// The text from `from` to the first `to` after it; "" when not found.
std::string part(const std::string& page, const std::string& from, const std::string& to)
{
    // The result includes `from` and leaves out `to`: for "a<b>c</b>" with "<b>" and "</b>" it is
    // "<b>c". The search for `to` starts where `from` starts, so `to` must not occur inside
    // `from`. Without a `to` the rest of the page is returned.
    const size_t start = page.find(from);
    if (start == std::string::npos)
        return "";
    const size_t end = page.find(to, start);
    return page.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

size_t count(const std::string& page, const std::string& text)
{
    size_t found = 0;
    // Moves on by one character after each match, so overlapping matches count as well: "aa" is
    // found twice in "aaa".
    for (size_t at = page.find(text); at != std::string::npos; at = page.find(text, at + 1))
        ++found;
    return found;
}

// The first element left open or closed out of turn; "" when each element
// is closed in the order opened.
std::string unbalanced(const std::string& page)
{
    // Elements that have no closing tag and so are never put on the stack. They must be written
    // without a slash right after the name: "<br/>" would be read as an element called "br/" and
    // reported as left open.
    static const std::set<std::string> void_elements = {"meta", "img", "br", "wbr", "hr", "link"};
    std::vector<std::string> open;
    // Treats each "<" as the start of a tag, so a "<" in text or in an attribute that was not
    // escaped tends to show up as an imbalance too. The names still open form a stack:
    // "<p><b></p>" gives "</p> at 6 closes b".
    for (size_t at = page.find('<'); at != std::string::npos; at = page.find('<', at + 1)) {
        if (page.compare(at, 2, "<!") == 0)
            continue;
        const bool closing = page[at + 1] == '/';
        const size_t start = at + (closing ? 2 : 1);
        const std::string name = page.substr(start, page.find_first_of(" >\n", start) - start);
        if (!closing) {
            if (void_elements.count(name) == 0)
                open.push_back(name);
        } else if (open.empty() || open.back() != name) {
            return "</" + name + "> at " + std::to_string(at) + " closes " + (open.empty() ? "nothing" : open.back());
        } else {
            open.pop_back();
        }
    }
    return open.empty() ? "" : "<" + open.back() + "> left open";
}

TEST(page_test, every_generator_has_a_summary_line_with_a_verdict_for_each_stream)
{
    const std::string page = format_html(small_report());
    struct expected_line {
        const char* name;
        const char* sample;
        const char* full;
    };
    // In the order of the model, which the page must keep. The words are the CSS classes of the
    // verdicts. pd_rand's full stream is passed through its copy of the sample, and csp_rand's,
    // left as it was measured, is not run.
    const expected_line lines[] = {
        {"original_nrandom", "failed", "error"}, {"pd_rand", "passed", "passed"}, {"csp_rand", "suspect", "not-run"}};
    const std::string summary = part(page, "<table class=\"summary\">", "</table>");
    // Only generators' rows carry this id; the rows that give the reasons have none and are not
    // counted.
    EXPECT_EQ(count(summary, "<tr id=\"summary-"), 3u);
    // Zero works as the start because the cut begins with the table's own tag, so even the first
    // row lies at a position above it.
    size_t previous = 0;
    for (const expected_line& line : lines) {
        const std::string name = line.name;
        const std::string row = part(summary, "<tr id=\"summary-" + name + "\">", "</tr>");
        ASSERT_FALSE(row.empty()) << name;
        EXPECT_GT(summary.find(row), previous) << name << " is out of order";
        previous = summary.find(row);
        for (const auto& [form, css] : {std::pair{"sample", line.sample}, std::pair{"full", line.full}})
            EXPECT_NE(row.find(std::string("class=\"v ") + css + "\" href=\"#" + name + "-" + form + "\""),
                      std::string::npos)
                << name << ", " << form << ": " << row;
    }
    EXPECT_NE(part(summary, "summary-pd_rand", "</tr>").find("= pd_rand, sample"), std::string::npos);
    const std::string csp = part(summary, "summary-csp_rand", "</tr>");
    EXPECT_NE(csp.find("class=\"num unstable\""), std::string::npos) << csp;
    EXPECT_NE(csp.find("&dagger;"), std::string::npos) << csp;
    EXPECT_EQ(csp.find("failed"), std::string::npos) << "an unstable cost is not a failure: " << csp;
    EXPECT_NE(csp.find("<td class=\"num flag\">-5.5"), std::string::npos) << csp;
}

// The generator's verdict leads its summary line and its section, with the
// length at which it fails; each stream's part says what each engine found.
TEST(page_test, each_generator_s_verdict_leads_and_each_engine_has_its_say)
{
    report whole = small_report();
    generator_report& original = whole.generators[0];
    // Sets up a failure at 1 << 20 bytes, which the page prints as 1 MiB. The first finding has a
    // description to link to; the second has none and contains angle brackets, so it checks the
    // fallback wording and the escaping at once.
    streamtest(original.streams.sample).judged = verdict::failed;
    streamtest(original.streams.sample).problem.clear();
    streamtest(original.streams.sample).fails_at = 1 << 20;
    streamtest(original.streams.sample).bytes_tested = 1 << 20;
    streamtest(original.streams.sample).findings = {"[Low1/8] complexity 163840 lowest, p = 2e-308 or less",
                                                    "gap <16>, p = 1e-9"};
    streamtest(original.streams.sample).command = "build/linux/bin/streamtest original_nrandom --form sample --to 1MiB";
    practrand(original.streams.sample).problem = "RNG_test <not> found";
    // Test 0 is the failed result, so its bytes give dieharder's own line "at 3 MiB". The
    // generator's line must still say 1 MiB, where streamtest failed first.
    dieharder(original.streams.sample).tests[0].bytes_drawn = 3 << 20;
    // csp_rand's white counts judged: the large one passed despite its z,
    // the picture's suspect.
    generator_report& csp = whole.generators[2];
    // Once a count has a verdict, that decides the flag instead of the size of z: -5.5 loses its
    // flag because it passed, and +0.2 gains one because it is suspect.
    csp.picture.large.judged = verdict::passed;
    csp.picture.count.judged = verdict::suspect;
    csp.picture.count.z = 0.2;
    csp.ent.state = ent_figures::ran;
    csp.ent.serial_judged = verdict::failed;
    // small_report settled the verdicts before these edits, so they are settled again, or the
    // generators' verdicts would not take the new results in.
    settle_verdicts(whole.generators);
    // Ends in a slash, as the expected links are this text followed directly by a file name such
    // as findings.md.
    whole.docs = "file:///project/docs/";
    const std::string page = format_html(whole);

    // Checked with starts_with, so the verdict has to be the first cell of the row, ahead of the
    // name. It is FAILED although the full stream ended in an error.
    const std::string row = part(page, "<tr id=\"summary-original_nrandom\">", "</tr>");
    EXPECT_TRUE(row.starts_with("<tr id=\"summary-original_nrandom\"><td class=\"verdict\"><a class=\"v failed\" "
                                "href=\"#original_nrandom\">FAILED</a> <small class=\"at\">at 1 MiB</small></td>"))
        << row;
    const std::string section = part(page, "<section class=\"generator\" id=\"original_nrandom\">", "</section>");
    EXPECT_NE(
        section.find("<h2><b class=\"v failed\">FAILED</b> <small class=\"at\">at 1 MiB</small> original_nrandom"),
        std::string::npos)
        << section;
    // Each engine's line holds a list of its findings.
    const std::string engines = part(section, "<ul class=\"engines\">", "<h3 id=\"original_nrandom-full\">");
    // Each finding in words, linked to its description, beside the
    // engine's own; a test the words do not know, by its engine's; the
    // command that repeats the run.
    EXPECT_NE(
        engines.find("<li><b>streamtest</b> <b class=\"v failed\">FAILED</b> <small class=\"at\">at 1 MiB</small> "
                     "<small>tested to 1 MiB</small>\n<ul class=\"findings\">\n<li><a class=\"said\" "
                     "href=\"file:///project/docs/findings.md#linear-complexity\">the lowest bits of the bytes follow "
                     "a short linear recurrence</a> <small class=\"finding\">[Low1/8] complexity 163840 lowest, p = "
                     "2e-308 or less</small></li>\n<li><a class=\"said\" href=\"file:///project/docs/"
                     "streamtest.md#the-tests\">the stream fails streamtest&#39;s test gap &lt;16&gt;</a> <small "
                     "class=\"finding\">gap &lt;16&gt;, p = 1e-9</small></li>\n</ul>\n<div class=\"by-hand\"><code "
                     "class=\"by-hand\">build/linux/bin/streamtest original_nrandom --form sample --to 1MiB</code>"
                     "</div>\n</li>"),
        std::string::npos)
        << engines;
    // The summary says why below the generator's line, the soonest failure
    // first: dieharder's at 1 MiB is no sooner than streamtest's.
    const std::string why = part(page, "<tr id=\"summary-original_nrandom\">", "</tbody>");
    EXPECT_NE(why.find("<tr class=\"why\"><td></td><td colspan=\"7\"><div><a class=\"said\" "
                       "href=\"file:///project/docs/findings.md#linear-complexity\">the lowest bits of the bytes "
                       "follow a short linear recurrence</a>"),
              std::string::npos)
        << why;
    EXPECT_NE(why.find("(<a href=\"#original_nrandom-sample\">sample stream, streamtest</a>)"), std::string::npos)
        << why;
    EXPECT_NE(
        engines.find("<li><b>dieharder</b> <b class=\"v failed\">FAILED</b> <small class=\"at\">at 3 MiB</small>"),
        std::string::npos)
        << engines;
    EXPECT_NE(engines.find("<li><b>practrand</b> <b class=\"v not-run\">not run</b> RNG_test &lt;not&gt; found</li>"),
              std::string::npos)
        << engines;

    const std::string csp_row = part(page, "<tr id=\"summary-csp_rand\">", "</tr>");
    EXPECT_NE(csp_row.find("<td class=\"num flag\">+0.2"), std::string::npos) << csp_row;
    EXPECT_NE(csp_row.find("<td class=\"num\">-5.5"), std::string::npos) << "passed where judged: " << csp_row;
    const std::string csp_section = part(page, "<section class=\"generator\" id=\"csp_rand\">", "</section>");
    EXPECT_NE(csp_section.find("(&plusmn; 0.000000) <b class=\"flag\" title=\"judged among the sample stream's "
                               "results\">&#9873; FAILED</b>"),
              std::string::npos)
        << csp_section;
}

// Each test's line and each re-run's gives the pipeline that repeats it, with
// the arguments the battery gave dieharder: -n only where the test takes its
// ntuple from it, -p and --skip for a re-run, -k 2 in the full battery.
TEST(page_test, each_test_gives_the_command_that_repeats_it_by_hand)
{
    const std::string page = format_html(small_report());
    const std::string flags = " -D test_name -D ntuple -D psamples -D pvalues -D assessment -c ,";
    // samplestream as typed from the project's root, whatever the preset.
    const std::string samplestream = suite_program_from_root("samplestream");
    ASSERT_TRUE(samplestream.starts_with("build/") && samplestream.ends_with("/bin/samplestream")) << samplestream;
    // The closing code tag is part of each search, so a command must match to its last character
    // and appear exactly once. Test 102 has ntuple 5 in the model yet gets no -n. csp_rand's
    // re-run is listed though it did not run, so that it can be repeated by hand.
    for (const std::string& command : {
             samplestream + " original_nrandom --form sample | dieharder -g 200 -d 201 -n 3 -k 2" + flags,
             samplestream + " original_nrandom --form sample | dieharder -g 200 -d 102 -k 2" + flags,
             samplestream + " original_nrandom --form sample | dieharder -g 200 -d 15 -k 2" + flags,
             samplestream + " original_nrandom --form sample --skip 123456789 | dieharder -p 200 -g 200 -d 15 -k 2" +
                 flags,
             samplestream + " csp_rand --form sample --skip 123456789 | dieharder -p 200 -g 200 -d 4 -k 2" + flags,
         })
        EXPECT_EQ(count(page, "<code>" + command + "</code>"), 1u) << command;

    // The brief battery drops -k 2. pd_rand's full stream had its results cleared, so the sample's
    // are put back, and the commands are noted anew for --form full.
    report brief = small_report();
    brief.battery = battery_choice::brief;
    brief.generators[1].streams.full = brief.generators[1].streams.sample;
    with_hand_commands(brief);
    EXPECT_NE(format_html(brief).find("<code>" + samplestream + " pd_rand --form full | dieharder -g 200 -d 0" + flags +
                                      "</code>"),
              std::string::npos);
}

TEST(page_test, a_suspect_result_shows_both_runs_and_how_it_was_settled)
{
    const std::string page = format_html(small_report());
    // The class is that of the settled verdict, not of the first run, so finding this text already
    // shows that test 15 ended as passed. The same body must hold both runs' p-values, printed to
    // eight decimals.
    const std::string runs = part(page, "<tbody class=\"passed\">\n<tr><td><b>15</b>", "</tbody>");
    ASSERT_FALSE(runs.empty()) << "diehard_runs settled as PASSED";
    EXPECT_NE(runs.find("settled by the re-run"), std::string::npos) << runs;
    EXPECT_NE(runs.find("re-run <small>after 123,456,789 bytes</small>"), std::string::npos) << runs;
    EXPECT_NE(runs.find("0.50000000"), std::string::npos) << "the re-run's p: " << runs;
    EXPECT_NE(runs.find("0.00001000"), std::string::npos) << "the first run's p: " << runs;

    const std::string bitstream = part(page, "<tbody class=\"suspect\">\n<tr><td><b>4</b>", "</tbody>");
    ASSERT_FALSE(bitstream.empty()) << "a re-run that did not run leaves the result suspect";
    EXPECT_NE(bitstream.find("stopped: test 4: timed out after 60 s"), std::string::npos) << bitstream;
}

TEST(page_test, hostile_texts_stay_text_and_every_link_leads_somewhere)
{
    const std::string page = format_html(small_report());
    EXPECT_EQ(page.find("<script"), std::string::npos);
    EXPECT_EQ(page.find("\x1b"), std::string::npos);
    // Valid UTF-8 passes unchanged, while the lone lead byte and the escape byte each become
    // U+FFFD (ef bf bd). The space after the lead byte survives, and "[31m" is left as harmless
    // text.
    const std::string shown =
        "dieharder died: &lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt; &amp; &quot;quoted&quot; caf\xc3\xa9 "
        "caf\xef\xbf\xbd "
        "\xef\xbf\xbd[31m";
    EXPECT_EQ(count(page, shown), 2u) << "in the summary's title and in the stream's part";
    EXPECT_EQ(unbalanced(page), "");

    // All ids are collected before a link is checked, since a link may point to a section further
    // down. The insertion fails on a repeated id, which would leave a link with two targets.
    std::set<std::string> ids;
    for (size_t at = page.find(" id=\""); at != std::string::npos; at = page.find(" id=\"", at + 1)) {
        const size_t start = at + 5;
        EXPECT_TRUE(ids.insert(page.substr(start, page.find('"', start) - start)).second) << "twice: " << at;
    }
    for (size_t at = page.find("href=\"#"); at != std::string::npos; at = page.find("href=\"#", at + 1)) {
        // Skips the seven characters of the search text, the "#" included, so that the target
        // compares directly with an id.
        const size_t start = at + 7;
        const std::string target = page.substr(start, page.find('"', start) - start);
        EXPECT_EQ(ids.count(target), 1u) << "#" << target;
    }
    // The shell form is 'it'\''s here': the quotes close, an escaped apostrophe follows, and they
    // open again. Each apostrophe then appears as &#39; in the page.
    EXPECT_NE(page.find("<code>prngreport --out &#39;it&#39;\\&#39;&#39;s here&#39; --epochs 3</code>"),
              std::string::npos)
        << "the report's own command, as a shell reads it back";
    EXPECT_EQ(count(page, "<a href=\"report.json\">"), 1u);
    EXPECT_NE(page.find("<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"), std::string::npos);
}

TEST(page_test, each_picture_is_embedded_once_as_a_thumbnail_that_opens_beside_its_spectrum)
{
    const std::string page = format_html(small_report());
    // Two generators with a picture and a spectrum each; pd_rand adds none.
    EXPECT_EQ(count(page, "data:image/png;base64,"), 4u);
    // The PNG bytes in base64, in the generator's section, inside the
    // summary of a details element; the spectrum's after it, at its own size.
    struct pictured {
        const char* name;
        const char* picture;
        const char* spectrum;
    };
    // csp_rand's picture has seven bytes, one past a multiple of three, so its base64 ends in "=="
    // and the padding is checked as well.
    for (const pictured& each :
         {pictured{"original_nrandom", "iVBORwECAwQF", "iVBOR3MB"}, pictured{"csp_rand", "iVBORwkIBw==", "iVBOR3MC"}}) {
        SCOPED_TRACE(each.name);
        EXPECT_EQ(count(page, each.picture), 1u);
        EXPECT_EQ(count(page, each.spectrum), 1u);
        const std::string section =
            part(page, std::string("<section class=\"generator\" id=\"") + each.name + "\">", "</section>");
        const std::string picture = part(section, "<details class=\"picture\">", "</details>");
        EXPECT_NE(picture.find(std::string("<summary><img width=\"512\" height=\"512\" alt=\"") + each.name +
                               "'s picture\" src=\"data:image/png;base64," + each.picture + "\">"),
                  std::string::npos)
            << picture;
        // The search text starts with the end of the details element, so the spectrum must follow
        // it directly and lie outside what opens and closes.
        const std::string spectrum = part(section, "</details>\n<figure class=\"spectrum\">", "</figure>");
        EXPECT_NE(spectrum.find(std::string("<img width=\"256\" height=\"256\" alt=\"the spectrum of ") + each.name +
                                "'s 4096 by 4096 area\" src=\"data:image/png;base64," + each.spectrum + "\">"),
                  std::string::npos)
            << section;
    }
    EXPECT_NE(part(page, "<section class=\"generator\" id=\"pd_rand\">", "</section>").find("no picture"),
              std::string::npos);
}

TEST(page_test, the_legend_states_the_rule_and_the_tests_run_are_listed_once)
{
    report whole = small_report();
    // 2^30 bytes, expected in the page as "to 1 GiB".
    whole.to = uint64_t{1} << 30;
    whole.practrand_version = "0.94";
    const std::string page = format_html(whole);
    const std::string legend = part(page, "<section class=\"legend\">", "</section>");
    for (const char* said : {"2&middot;min(p, 1 &minus; p)", "Holm's step-down", "below 1e-6",
                             "SUSPECT</b> below 0.001", "twice the samples", "&dagger;", "|z| &gt; 4"})
        EXPECT_NE(legend.find(said), std::string::npos) << said;
    // diehard_birthdays ran for both original_nrandom and pd_rand, so a count of one shows that
    // the list merges the generators' tests.
    const std::string tests = part(page, "<div class=\"tests-run\">", "</div>");
    for (const char* test : {"<b>0</b> diehard_birthdays", "<b>15</b> diehard_runs", "<b>201</b> rgb_minimum_distance",
                             "<b>4</b> diehard_bitstream"})
        EXPECT_EQ(count(tests, test), 1u) << test << " in " << tests;
    for (const char* engine : {"streamtest, the suite's own battery", "to 1 GiB", "RNG_test 0.94"})
        EXPECT_EQ(count(tests, engine), 1u) << engine << " in " << tests;
}

}  // namespace
