// The table and report.json printed from a model made by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "generators/find_generator.h"
#include "prngreport/columns/cost.h"
#include "prngreport/columns/ent.h"
#include "prngreport/model/verdicts.h"
#include "prngreport/report/outputs.h"
#include "prngreport/report/tests/measured_generator.h"

namespace {

// A stream on which dieharder alone has run, with one test for each verdict given, named test_0,
// test_1 and so on in that order. The other engines stay not run, as listed_stream leaves them.
// Callers then change single tests by index, to rename one or to say how many bytes it drew.
stream_outcome judged_from(std::vector<verdict> verdicts)
{
    stream_outcome stream = listed_stream();
    // A listed engine starts out with a problem that says it was not run, which would contradict
    // the results added here.
    dieharder(stream).problem.clear();
    for (size_t i = 0; i < verdicts.size(); ++i) {
        test_outcome test;
        test.test = "test_" + std::to_string(i);
        test.judged = verdicts[i];
        dieharder(stream).tests.push_back(test);
    }
    // Taken after the loop, since the engine's verdict is the worst of the tests it holds:
    // {failed, passed} gives failed.
    dieharder(stream).judged = worst_of(dieharder(stream).tests);
    return stream;
}

// A stream whose dieharder ended in an error, with the reason and no tests; the other engines stay
// not run.
stream_outcome died(const std::string& problem)
{
    stream_outcome stream = listed_stream();
    dieharder(stream).judged = verdict::error;
    dieharder(stream).problem = problem;
    return stream;
}

// A measured generator with a picture and a rate as well, so that these parts of the outputs have
// something to print. The rate's 201.4 appears as 201 in the table. Streams and ent's figures are
// left for the test to fill.
generator_report pictured_generator(const char* name)
{
    generator_report generator = measured_generator(name);
    generator.picture.made = true;
    generator.picture.white = 0.25;
    generator.rate.measured = true;
    generator.rate.median = 201.4;
    return generator;
}

// The table's lines as a terminal shows them: colour codes take no column.
std::vector<std::string> shown_lines(const std::string& table)
{
    // Only text ended by a newline becomes a line; anything after the last newline is left out.
    std::vector<std::string> lines;
    std::string line;
    for (size_t i = 0; i < table.size(); ++i) {
        // A colour code such as "\x1b[31m" runs up to its 'm'. The index is set on that 'm' and
        // the loop's own step moves past it, so each escape in the table has to end in one.
        if (table[i] == '\x1b') {
            i = table.find('m', i);
            continue;
        }
        if (table[i] == '\n') {
            lines.push_back(line);
            line.clear();
        } else {
            // Bytes are gathered, so a line's size equals its columns only while the text is
            // ASCII.
            line += table[i];
        }
    }
    return lines;
}

// An engine's result that failed after the given number of bytes. It carries no engine name:
// put_engine files it under one in a stream.
engine_result failed_at(uint64_t bytes, std::vector<std::string> findings)
{
    engine_result result;
    result.judged = verdict::failed;
    result.problem.clear();
    result.fails_at = bytes;
    result.findings = std::move(findings);
    return result;
}

// One generator with two failing engines on one stream and an error on the other, printed briefly
// and then in full. The engine that fails after fewer bytes has to lead, though it comes second in
// the report's order.
TEST(table_test, the_verdict_leads_each_line_and_below_it_what_each_engine_found)
{
    report whole;
    generator_report generator = pictured_generator("original_nrandom");
    generator.streams.sample = judged_from({verdict::failed, verdict::passed, verdict::failed, verdict::suspect});
    // Two failed tests now share a name, and the full table lists test_0 just once.
    dieharder(generator.streams.sample).tests[2].test = "test_0";
    // 3 << 20 is 3145728 bytes, shown as 3 MiB. This is less than streamtest's 256 MiB below, so
    // dieharder gives the generator's "FAILED at" and its line of why.
    dieharder(generator.streams.sample).tests[0].bytes_drawn = 3 << 20;
    // Five findings, of which the full table spells out three and counts the rest as "and 2 more".
    put_engine(generator.streams.sample, "streamtest",
               failed_at(256 << 20, {"[Low1/8] matrix rank 64x64, p = 3e-12", "gap, p = 1e-9", "runs, p = 2e-8",
                                     "weight, p = 1e-7", "serial, p = 1e-7"}));
    generator.streams.full = died("dieharder died: killed by signal 9 (Killed)");
    whole.generators.push_back(generator);
    // Comes after the streams are filled and before anything is printed: it draws the generator's
    // verdict from what its streams hold, and a later change to them would not be reflected in it.
    settle_verdicts(whole.generators);

    // By default one line of why, what failed soonest, in words, and one
    // for each part that failed.
    EXPECT_EQ(format_table(whole), "verdict         generator        cycles  MB/s chi2 p  serial  sample  full\n"
                                   "FAILED at 3 MiB original_nrandom     15   201 not run not run FAILED  ERROR\n"
                                   "  the stream fails dieharder's test test_0 (sample dieharder)\n"
                                   "  full dieharder ERROR: dieharder died: killed by signal 9 (Killed)\n"
                                   "1 FAILED of 1 generator\n");
    // The second argument asks for colour, the third for the full form, with a line for each
    // engine that failed or broke off in place of the single line of why.
    const std::string table = format_table(whole, false, true);
    EXPECT_EQ(table, "verdict         generator        cycles  MB/s chi2 p  serial  sample  full\n"
                     "FAILED at 3 MiB original_nrandom     15   201 not run not run FAILED  ERROR\n"
                     "  sample streamtest FAILED at 256 MiB: [Low1/8] matrix rank 64x64, p = 3e-12;\n"
                     "    gap, p = 1e-9; runs, p = 2e-8; and 2 more\n"
                     "  sample dieharder FAILED at 3 MiB: test_0\n"
                     "  full dieharder ERROR: dieharder died: killed by signal 9 (Killed)\n"
                     "1 FAILED of 1 generator\n");
    EXPECT_EQ(table.find('\x1b'), std::string::npos);
}

// However long what a generator has to say or its name, no line passes 80
// columns, no word is cut, and each generator keeps a line of its own.
TEST(table_test, eleven_generators_failing_at_long_lengths_stay_within_eighty_columns)
{
    // Built from the generator table itself, so adding a row there changes the counts expected
    // below: 38 and 16 lines, 11 failed of 12 generators.
    report whole;
    // The runs of 30 and 60 letters are single words, which can't be broken. They force the brief
    // form to stop early and the full form to wrap at blanks.
    const std::string long_problem =
        "dieharder died: test 17: exit status 1: " + std::string(30, 'x') + " " + std::string(60, 'y') + " and so on";
    for (const generator_row& row : generator_table) {
        generator_report generator = pictured_generator(row.name);
        // The figures spread by 1700 around a median of 12500, or 13.6 %, past the 10 % that earns
        // the '*' and its footnote. They are summarised again because measured_generator has
        // already summarised its own 15, 16, 15.
        generator.cost.figures = {12000, 12500, 13700};
        summarise(generator.cost);
        generator.rate.median = 99999;
        generator.ent.state = ent_figures::ran;
        generator.ent.chi_square_p = 1.23456789e-100;
        generator.ent.serial_correlation = -0.123456;
        generator.picture.large.z = -302.3;
        generator.streams.sample = judged_from(std::vector<verdict>(12, verdict::failed));
        // The odd 1000 bytes are dropped in print: this shows as 1023 MiB, a wide text for the
        // verdict's column.
        dieharder(generator.streams.sample).tests[0].bytes_drawn = (1023ull << 20) + 1000;
        generator.streams.full = died(long_problem + " (full)");
        // The shift needs a 64-bit 1, as 2^40 doesn't fit an int. The finding is one word of 70
        // letters, which fits within 80 columns only on a line of its own with a small indent.
        put_engine(generator.streams.full, "practrand", failed_at(1ull << 40, {std::string(70, 'z')}));
        whole.generators.push_back(generator);
    }
    generator_report named;  // a stream's, with the longest name it may have
    named.name = std::string(40, 'n');
    named.command = "cat /dev/urandom";
    whole.generators.push_back(named);
    settle_verdicts(whole.generators);

    // Colour must change neither the wrapping nor the number of lines, so the same checks run on
    // both forms once the codes are taken out.
    for (const bool colour : {false, true}) {
        // By default a line of why below each generator, and no line wider.
        const std::vector<std::string> brief = shown_lines(format_table(whole, colour));
        for (const std::string& each : brief)
            EXPECT_LE(each.size(), 80u) << each;
        // 1 header + 11 generators x 3 lines + 2 for the named stream + 1 footnote + 1 count = 38.
        EXPECT_EQ(brief.size(), 38u) << "the header, eleven generators with a line of why each and one for the full "
                                        "stream's error, the stream's name and line, the footnote and the count";
        EXPECT_EQ(brief[2], "  the stream fails dieharder's test test_0 (sample dieharder)");
        // The text before the run of x takes 64 columns and the run would reach column 94, so the
        // line stops at the blank before it and ends in "...".
        EXPECT_EQ(brief[3], "  full dieharder ERROR: dieharder died: test 17: exit status 1: ...");

        const std::string table = format_table(whole, colour, true);
        const std::vector<std::string> lines = shown_lines(table);
        for (const std::string& each : lines)
            EXPECT_LE(each.size(), 80u) << each;
        // Wrapped text is put back together, indents removed and a blank between lines, so that a
        // long message can be sought whole: finding it shows that no word was cut or lost. A line
        // of blanks alone would make substr throw, so the table may not hold one.
        std::string joined;
        for (const std::string& each : lines)
            joined += each.substr(each.find_first_not_of(' ')) + " ";
        EXPECT_NE(joined.find(long_problem + " (full)"), std::string::npos) << table;
        EXPECT_NE(joined.find("test_0, test_1, test_2, test_3, test_4, test_5, test_6, test_7, test_8, test_9, "
                              "test_10, test_11"),
                  std::string::npos)
            << table;
        // 18 characters of verdict, a blank, 16 of name, a blank and 6 for the starred median make
        // 42: the widest entries still stand in line, one blank apart.
        EXPECT_EQ(lines[1].substr(0, 42), "FAILED at 1023 MiB original_nrandom 12500*") << table;
        EXPECT_NE(joined.find("cycles: 12500 (12000-13700)*"), std::string::npos) << table;
        EXPECT_NE(joined.find("full practrand FAILED at 1 TiB: " + std::string(70, 'z')), std::string::npos);
        // Lines of detail are indented, so those that start at the margin are 1 header + 11
        // generators + 2 for the named stream + 1 footnote + 1 count = 16.
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& each) { return each[0] != ' '; }), 16)
            << "the header, eleven generators, the stream's name and line, the footnote and the count";
        // Matches only a line that is the name and nothing else: a name of 40 letters is too wide
        // for its column and pushes its figures to the next line.
        const auto long_name = std::find(lines.begin(), lines.end(), named.name);
        // Has to be an ASSERT, because the next check reads the line after the one found.
        ASSERT_NE(long_name, lines.end()) << table;
        // "not run" and 19 blanks cover the verdict's column and the start of the name's, left
        // empty because the name stands above.
        EXPECT_EQ(long_name[1].substr(0, 26), "not run" + std::string(19, ' ')) << long_name[1];
        EXPECT_EQ(lines.end()[-2], "* unstable: the epochs spread by more than 10 % of the median");
        EXPECT_EQ(lines.back(), "11 FAILED, 1 not run of 12 generators");
    }
}

TEST(table_test, verdicts_counted_worst_first_and_coloured_for_a_terminal)
{
    report whole;
    // Deliberately out of order, so that the order of the count line must come from the table's
    // code. The verdict incomplete is printed as PARTIAL.
    const verdict verdicts[] = {verdict::passed, verdict::failed, verdict::suspect,   verdict::passed,
                                verdict::error,  verdict::failed, verdict::incomplete};
    for (const verdict judged : verdicts) {
        // The seven records share one name, so the count has to go by record and not by name.
        generator_report generator = measured_generator("csp_rand");
        // Both streams get the same verdict, which then has to be the generator's. The engines not
        // run must not pull a PASSED down.
        streamtest(generator.streams.sample).judged = judged;
        streamtest(generator.streams.full).judged = judged;
        whole.generators.push_back(generator);
    }
    settle_verdicts(whole.generators);
    const std::string plain = format_table(whole);
    EXPECT_TRUE(plain.ends_with("\n2 FAILED, 1 ERROR, 1 PARTIAL, 1 SUSPECT, 2 PASSED of 7 generators\n")) << plain;

    // Red is 31, magenta 35, yellow 33 and green 32; PARTIAL stays without a colour. Each code is
    // closed by a reset right after its word.
    const std::string coloured = format_table(whole, true);
    EXPECT_TRUE(coloured.ends_with("\n\x1b[31m2 FAILED\x1b[0m, \x1b[35m1 ERROR\x1b[0m, 1 PARTIAL, \x1b[33m1 "
                                   "SUSPECT\x1b[0m, \x1b[32m2 PASSED\x1b[0m of 7 generators\n"))
        << coloured;
    // The word coloured, its column's padding not: the columns stay aligned.
    EXPECT_NE(coloured.find("\x1b[32mPASSED\x1b[0m  csp_rand"), std::string::npos) << coloured;
    // The last column has no padding, so the reset is followed at once by the newline.
    EXPECT_NE(coloured.find("\x1b[31mFAILED\x1b[0m  \x1b[31mFAILED\x1b[0m\n"), std::string::npos) << coloured;
    // With the codes taken out both forms must be equal, blanks included, which shows that padding
    // is worked out from the visible text.
    EXPECT_EQ(shown_lines(coloured), shown_lines(plain));
}

TEST(json_test, every_string_is_utf8_and_every_figure_a_json_number_or_null)
{
    report whole;
    // The bytes ff and fe occur nowhere in UTF-8. Each is replaced by one U+FFFD, written ef bf
    // bd, hence two of them in the check below.
    whole.ent_version = "ent \xff\xfe version";
    generator_report generator = pictured_generator("crt_rand");
    generator.ent.state = ent_figures::ran;
    generator.ent.problem.clear();
    // JSON has no NaN, so an undefined figure must be written as null.
    generator.ent.monte_carlo_pi = generator.ent.pi_error = std::nan("");
    // c3 opens a sequence of two bytes but a blank follows, so only the c3 is replaced and the
    // blank is kept.
    generator.streams.sample = died("dieharder died: test 0: exit status 1: caf\xc3 au lait");
    whole.generators.push_back(generator);
    settle_verdicts(whole.generators);

    nlohmann::json read;
    // Parsing throws on text that isn't JSON, and the checks after it would then have nothing to
    // read.
    ASSERT_NO_THROW(read = nlohmann::json::parse(format_json(whole)));
    EXPECT_EQ(read["ent_version"], "ent \xef\xbf\xbd\xef\xbf\xbd version");
    // A const reference, because [] on a json that isn't const adds an absent key as null, and a
    // check for null would then pass for a key that was never written.
    const nlohmann::json& written = read["generators"][0];
    // A stream's problem puts the engine's name before the engine's own text, hence "dieharder"
    // twice.
    EXPECT_EQ(written["battery"]["sample"]["problem"],
              "dieharder: dieharder died: test 0: exit status 1: caf\xef\xbf\xbd au lait");
    // An error is no judgement of the generator: the verdict is null and the problem says why.
    EXPECT_EQ(written["battery"]["sample"]["verdict"], nullptr);
    EXPECT_EQ(written["battery"]["full"]["problem"], "not run");
    EXPECT_TRUE(written["sample"]["monte_carlo_pi"].is_null());
    EXPECT_EQ(written["picture"]["file"], "crt_rand.png");
    EXPECT_EQ(written["picture"]["spectrum_file"], "crt_rand.spectrum.png");
    EXPECT_EQ(written["cycles"]["figures"], nlohmann::json({15, 16, 15}));
    EXPECT_EQ(read["schema"], 3);
}

// ent's figures of a stream of zeros: the serial correlation is undefined,
// shown so and left out of the JSON's figures, and only what is defined is
// judged.
TEST(outputs_test, an_undefined_serial_correlation_is_shown_as_undefined)
{
    report whole;
    generator_report generator;
    generator.name = "zeros";
    generator.command = "cat /dev/zero";
    // A million zeros put 1000000 in one of 256 cells that expect 3906.25 each, so chi-square is
    // 1000000² / 3906.25 - 1000000 = 255000000. The -100000 in the last field stands for a
    // correlation that can't be worked out and must not reach a reader as a figure.
    generator.ent = parse_ent_terse("0,File-bytes,Entropy,Chi-square,Mean,Monte-Carlo-Pi,Serial-Correlation\n"
                                    "1,1000000,0.000000,255000000.000000,0.000000,4.000000,-100000.000000\n",
                                    1000000);
    // Set by hand, while the serial correlation is given no verdict, so its null in the JSON below
    // is the untouched state.
    generator.ent.chi_square_judged = verdict::failed;
    whole.generators.push_back(generator);
    settle_verdicts(whole.generators);

    const std::string table = format_table(whole, false, true);
    // Neither cycles nor a rate were measured, hence the two dashes before the p of 0 and "undef".
    EXPECT_NE(table.find(" zeros                 -     - 0       undef   "), std::string::npos) << table;
    // The χ²'s p is in its column: below it, its verdict alone.
    EXPECT_NE(table.find("\n  sample figures: chi2 FAILED,\n    serial correlation undefined (every byte the same)\n"),
              std::string::npos)
        << table;
    // The search also matches inside 1000000, so the table may show neither the marker nor the
    // number of bytes.
    EXPECT_EQ(table.find("100000"), std::string::npos) << table;

    // A copy, not a reference: the parsed document is a temporary and is gone at the end of this
    // line.
    const nlohmann::json sample = nlohmann::json::parse(format_json(whole))["generators"][0]["sample"];
    EXPECT_TRUE(sample["serial_correlation"].is_null()) << sample;
    // 0.001 is 1 / √1000000. It depends on the length alone, so it is given even where the
    // correlation is null.
    EXPECT_EQ(sample["serial_error"], 0.001);
    EXPECT_TRUE(sample["serial_verdict"].is_null());
    EXPECT_EQ(sample["chi_square_verdict"], "FAILED");

    const std::string page = format_html(whole);
    EXPECT_NE(page.find("serial correlation undefined (every byte the same)"), std::string::npos);
    EXPECT_EQ(page.find("100000"), std::string::npos);
}

// Schema 3: a verdict and where it fails for each generator and each
// stream, and beneath each stream every engine's own.
TEST(json_test, each_generator_and_stream_has_its_verdict_and_each_engine_its_own)
{
    report whole;
    generator_report generator = pictured_generator("crt_rand_asm");
    generator.picture.large.z = -302.3;
    // The picture fails too, but it has no place in a stream: the generator's fails_at and why
    // still come from the engines.
    generator.picture.large.judged = verdict::failed;
    generator.ent.chi_square_judged = verdict::passed;
    generator.streams.sample = judged_from({verdict::failed, verdict::passed});
    // 6480000 bytes is more than streamtest's 1 << 20 = 1048576 below, so streamtest must supply
    // the stream's fails_at and the reason.
    dieharder(generator.streams.sample).tests[0].bytes_drawn = 6480000;
    put_engine(generator.streams.sample, "streamtest", failed_at(1 << 20, {"[Low1/8] matrix rank 64x64, p = 3e-12"}));
    streamtest(generator.streams.sample).bytes_tested = 1 << 20;
    // Only the problem changes and the verdict stays unset. The stream has a verdict from its
    // other engines, so its own problem is still null and this text appears under practrand alone.
    practrand(generator.streams.sample).problem = "RNG_test not found on PATH";
    generator.streams.full = judged_from({verdict::passed});
    streamtest(generator.streams.full).judged = verdict::error;
    streamtest(generator.streams.full).problem = "the stream ended after 0 bytes";
    whole.generators.push_back(generator);
    settle_verdicts(whole.generators);

    // ordered_json keeps keys as they were written. Plain json sorts them, which would put
    // dieharder first and make the check of the engines' order meaningless.
    const nlohmann::ordered_json read = nlohmann::ordered_json::parse(format_json(whole));
    EXPECT_EQ(read["schema"], 3);
    EXPECT_EQ(read["units"]["fails_at"], "bytes of the stream, from its start");
    const nlohmann::ordered_json& written = read["generators"][0];
    EXPECT_EQ(written["verdict"], "FAILED");
    EXPECT_EQ(written["fails_at"], 1 << 20);
    EXPECT_EQ(written["picture"]["large"]["verdict"], "FAILED");
    // Nothing judged the count, so its verdict is there as null.
    EXPECT_EQ(written["picture"]["count"]["verdict"], nullptr);
    EXPECT_EQ(written["sample"]["chi_square_verdict"], "PASSED");
    // Why, as the table says it: the finding that fails a stream soonest
    // (of a test the words know no family of).
    EXPECT_EQ(written["why"],
              nlohmann::ordered_json({{"stream", "sample"},
                                      {"engine", "streamtest"},
                                      {"finding", "[Low1/8] matrix rank 64x64, p = 3e-12"},
                                      {"said", "the stream fails streamtest's test matrix rank 64x64 on the lowest "
                                               "bits of the bytes"},
                                      {"doc", "docs/streamtest.md#the-tests"}}));

    const nlohmann::ordered_json& sample = written["battery"]["sample"];
    EXPECT_EQ(sample["verdict"], "FAILED");
    EXPECT_EQ(sample["fails_at"], 1 << 20);
    EXPECT_EQ(sample["problem"], nullptr);
    std::vector<std::string> engines;
    for (const auto& [name, engine] : sample["engines"].items()) {
        engines.push_back(name);
        // Looks for the key itself and not its value: a reader of the JSON can rely on finding it
        // for each engine, null where there is nothing to say.
        for (const char* key : {"verdict", "fails_at", "bytes_tested", "problem", "findings", "command"})
            EXPECT_TRUE(engine.contains(key)) << name << " " << key;
    }
    // The report's order, the one in which listed_stream names them.
    EXPECT_EQ(engines, (std::vector<std::string>{"streamtest", "dieharder", "practrand"}));
    // From here to the end of the test this name, and dieharder below, hide the helper functions
    // of the same names, so the model can't be changed through those any more.
    const nlohmann::ordered_json& streamtest = sample["engines"]["streamtest"];
    EXPECT_EQ(streamtest["findings"], nlohmann::ordered_json({"[Low1/8] matrix rank 64x64, p = 3e-12"}));
    EXPECT_EQ(streamtest["bytes_tested"], 1 << 20);
    const nlohmann::ordered_json& dieharder = sample["engines"]["dieharder"];
    EXPECT_EQ(dieharder["verdict"], "FAILED");
    EXPECT_EQ(dieharder["fails_at"], 6480000);
    // Both tests are listed, the passed one included, whereas findings names only the one that
    // failed.
    EXPECT_EQ(dieharder["tests"].size(), 2u);
    EXPECT_EQ(dieharder["tests"][0]["verdict"], "FAILED");
    EXPECT_EQ(dieharder["findings"], nlohmann::ordered_json({"test_0"}));
    EXPECT_EQ(sample["engines"]["practrand"]["verdict"], nullptr);
    EXPECT_EQ(sample["engines"]["practrand"]["problem"], "RNG_test not found on PATH");
    EXPECT_FALSE(sample.contains("tests")) << "dieharder's results are its engine's";

    // An engine in error leaves its stream without a verdict, and says why.
    const nlohmann::ordered_json& full = written["battery"]["full"];
    // dieharder passed this stream, but that is not enough for a PASSED while streamtest broke
    // off; its result is still given under its own name.
    EXPECT_EQ(full["verdict"], nullptr);
    EXPECT_EQ(full["fails_at"], nullptr);
    EXPECT_EQ(full["problem"], "streamtest: the stream ended after 0 bytes");
    EXPECT_EQ(full["engines"]["dieharder"]["verdict"], "PASSED");
}

}  // namespace
