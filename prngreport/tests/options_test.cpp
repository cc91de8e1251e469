/*
 * Hands argument lists to the command line parser and checks the settings it returns or the exact
 * message of its refusal. Most tests assert the outcome first, with the parser's message as the
 * failure text, and only then look at the chosen rows, streams and limits. Good command lines are
 * grouped by what they ask for; the bad ones stand in one table at the end. The test of files
 * creates a real file in a temporary folder, because the parser reports its size.
 */
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <unistd.h>

#include "prngreport/columns/cost.h"
#include "prngreport/options.h"
#include "prngreport/process/processors.h"

namespace {

// Takes the arguments without the program's name, so parse({}) is the bare command. The vector
// parameter lets a test write them as a braced list.
parsed_command_line parse(std::vector<std::string> arguments)
{
    return parse_command_line(arguments);
}

TEST(options_test, defaults_name_every_row_in_table_order)
{
    const parsed_command_line parsed = parse({});
    ASSERT_EQ(parsed.outcome, parsed_command_line::run);
    // Asserted rather than expected: with fewer rows the loop below would read past the end.
    ASSERT_EQ(parsed.chosen.rows.size(), generator_count);
    // Compares addresses, so a row has to be the table's own entry and not a copy of it.
    for (uint32_t i = 0; i < generator_count; ++i)
        EXPECT_EQ(parsed.chosen.rows[i], &generator_table[i]);
    EXPECT_EQ(parsed.chosen.battery, battery_choice::brief);
    EXPECT_EQ(parsed.chosen.out, "");
    // The default depends on the machine, so it is compared with the same call rather than with a
    // number.
    EXPECT_EQ(parsed.chosen.jobs, processors_available());
    EXPECT_EQ(parsed.chosen.epochs, default_epochs);
}

TEST(options_test, options_in_both_spellings_and_names_in_the_order_given)
{
    // Options and names are mixed, and values come both as the next argument and after '='.
    // pd_rand is given twice and must come out once, at its first place, which is why two rows are
    // expected below.
    const parsed_command_line parsed = parse({"--out", "here", "pd_rand", "--battery=full", "--jobs", "3", "--epochs=2",
                                              "crt_rand", "--timeout=5", "pd_rand"});
    ASSERT_EQ(parsed.outcome, parsed_command_line::run) << parsed.message;
    EXPECT_EQ(parsed.chosen.out, "here");
    EXPECT_EQ(parsed.chosen.battery, battery_choice::full);
    EXPECT_EQ(parsed.chosen.jobs, 3u);
    EXPECT_EQ(parsed.chosen.epochs, 2u);
    EXPECT_EQ(parsed.chosen.limits.timeout, 5u);
    ASSERT_EQ(parsed.chosen.rows.size(), 2u);
    EXPECT_STREQ(parsed.chosen.rows[0]->name, "pd_rand");
    EXPECT_STREQ(parsed.chosen.rows[1]->name, "crt_rand");
    EXPECT_EQ(parse({"--battery", "none"}).chosen.battery, battery_choice::none);
}

TEST(options_test, streams_beside_names_or_alone)
{
    // The second stream has three '=': one ends the option, the next ends the name, and the last
    // belongs to the command "a=b c". Its name only begins with a generator's name, which is
    // allowed. The third name is 40 characters, the longest accepted; the table of bad usage
    // refuses 41.
    const parsed_command_line beside =
        parse({"--stream", "mine@home=cat /dev/urandom", "pd_rand", "--stream=crt_rand@windows=a=b c", "--stream",
               std::string(40, 'y') + "=x"});
    ASSERT_EQ(beside.outcome, parsed_command_line::run) << beside.message;
    // Streams are counted apart from rows, so one generator name gives one row whatever streams
    // stand beside it.
    ASSERT_EQ(beside.chosen.rows.size(), 1u);
    ASSERT_EQ(beside.chosen.streams.size(), 3u);
    EXPECT_EQ(beside.chosen.streams[0].name, "mine@home");
    EXPECT_EQ(beside.chosen.streams[0].command, "cat /dev/urandom");
    EXPECT_EQ(beside.chosen.streams[1].name, "crt_rand@windows");
    EXPECT_EQ(beside.chosen.streams[1].command, "a=b c");
    // Without names a bare command reports every generator, but a stream given alone switches that
    // default off.
    const parsed_command_line alone = parse({"--stream", "x=yes"});
    EXPECT_TRUE(alone.chosen.rows.empty()) << "a stream alone is the whole report";
    // A stream's name may begin with '-'.
    EXPECT_EQ(parse({"--stream", "-x=yes"}).chosen.streams.at(0).name, "-x");
    // Bytes unless a width is given; the width is no part of the name, and
    // an '=' or ':' past the first '=' is the command's.
    EXPECT_EQ(beside.chosen.streams[0].word_bits, 8);
    // For 8 the argument is "lcg:8=a:b=c": the name and width end at the first '=', and the later
    // ':' and '=' stay in the command "a:b=c".
    for (const int width : {8, 16, 32, 64}) {
        const parsed_command_line wide = parse({"--stream", "lcg:" + std::to_string(width) + "=a:b=c"});
        ASSERT_EQ(wide.outcome, parsed_command_line::run) << wide.message;
        EXPECT_EQ(wide.chosen.streams.at(0).name, "lcg");
        EXPECT_EQ(wide.chosen.streams.at(0).command, "a:b=c");
        EXPECT_EQ(wide.chosen.streams.at(0).word_bits, width);
    }
}

// A file is a stream of its own: its path made absolute, in the command
// that writes it as one quoted word, and in the command line a plan keeps.
TEST(options_test, files_beside_streams)
{
    // mkdtemp writes the folder's real name over the X's, so this has to be a writable array and
    // not a pointer to a literal.
    char folder[] = "/tmp/options_test.XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    // Holds a quote, a space and $( ), each of which the shell would act on if the path were not
    // quoted.
    const std::string odd = std::string(folder) + "/it's $(x).bin";
    FILE* file = std::fopen(odd.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    // Ten bytes, the file_bytes expected below.
    std::fputs("0123456789", file);
    std::fclose(file);
    // Both this and the next command line are parsed while the file still exists, since its size
    // is asked for.
    const parsed_command_line parsed = parse({"--stream", "s=yes", "--file", "f:32=" + odd, "--file=g=" + odd});
    // A name is the report's whatever gave it.
    const std::string twice = parse({"--stream", "x=yes", "--file", "x=" + odd}).message;
    // Removed before the first check of the results, because a failing ASSERT returns from the
    // test at once and would leave the folder behind.
    std::remove(odd.c_str());
    rmdir(folder);
    // The message names the option that repeated the name, though --stream gave it first.
    EXPECT_EQ(twice, "--file: the name \"x\" is given twice");
    ASSERT_EQ(parsed.outcome, parsed_command_line::run) << parsed.message;
    ASSERT_EQ(parsed.chosen.streams.size(), 3u);
    // Streams and files share one list in the order given: s, f, g.
    const user_stream& f = parsed.chosen.streams[1];
    EXPECT_EQ(f.name, "f");
    EXPECT_EQ(f.word_bits, 32);
    EXPECT_EQ(f.file, odd);
    EXPECT_EQ(f.file_bytes, 10u);
    // Inside single quotes $(x) stays plain text. The path's own quote is written by closing the
    // quotes, adding \' and opening them again, which gives it'\''s. The "--" ends cat's options.
    EXPECT_EQ(f.command, "cat -- '" + std::string(folder) + "/it'\\''s $(x).bin'");
    EXPECT_EQ(parsed.chosen.streams[2].file, odd);
    // The arguments count from 0: --stream, s=yes, --file, then this one. Each spelling is kept as
    // it was typed, so the joined --file=g= form is a single entry.
    EXPECT_EQ(parsed.chosen.command_line[3], "f:32=" + odd);
    EXPECT_EQ(parsed.chosen.command_line[4], "--file=g=" + odd);
}

// A seeded command is two streams: its first seed's, and its neighbouring
// seeds' interleaved, whose command hands the user's to the interleaver as
// one quoted word.
TEST(options_test, a_seeded_stream_and_its_seeds)
{
    // The mark stands once bare and once in quotes, to show that both are replaced in the first
    // stream's command.
    const parsed_command_line parsed = parse({"--stream", "mine:64=./gen --seed={seed} '{seed}'"});
    ASSERT_EQ(parsed.outcome, parsed_command_line::run) << parsed.message;
    ASSERT_EQ(parsed.chosen.streams.size(), 2u);
    const user_stream &first = parsed.chosen.streams[0], &seeds = parsed.chosen.streams[1];
    EXPECT_EQ(first.command, "./gen --seed=1 '1'");
    // An empty seeds_of marks an ordinary stream; the interleaved one names the stream it was made
    // from.
    EXPECT_EQ(first.seeds_of, "");
    EXPECT_EQ(seeds.name, "mine.seeds");
    EXPECT_EQ(seeds.seeds_of, "mine");
    EXPECT_EQ(seeds.word_bits, 64);
    // Only the end is compared, as the folder of the interleaver differs from one build to
    // another. {seed} is still unreplaced here: the interleaver puts the seeds in itself.
    EXPECT_TRUE(seeds.command.ends_with(R"(/interleave_seeds --word 64 -- './gen --seed={seed} '\''{seed}'\''')"))
        << seeds.command;
    // No width means a stream of bytes, which is interleaved in 32-bit words.
    EXPECT_NE(parse({"--stream", "b=./gen {seed}"}).chosen.streams.at(1).command.find("--word 32 --"),
              std::string::npos);
    // The first stream already brings the row a.seeds with it, so a user's stream of that name
    // collides.
    EXPECT_EQ(parse({"--stream", "a=./gen {seed}", "--stream", "a.seeds=x"}).message,
              "--stream: the name \"a.seeds\" is given twice");
    // ".seeds" adds 6 characters: 36 + 6 = 42 is over the limit of 40, and 40 - 6 leaves the 34
    // that the message names.
    EXPECT_EQ(parse({"--stream", std::string(36, 'x') + "={seed}"}).message,
              "--stream: the name \"" + std::string(36, 'x') + "\" leaves no room for \"" + std::string(36, 'x') +
                  ".seeds\", the row of its seeds: give a name of at most 34 characters");
}

// --plan, --collect and --run-job are each a whole run, with what it takes.
TEST(options_test, plan_collect_and_one_job)
{
    const parsed_command_line plan = parse({"--battery", "full", "--plan", "p", "crt_rand"});
    ASSERT_EQ(plan.outcome, parsed_command_line::run) << plan.message;
    EXPECT_EQ(plan.chosen.mode, report_mode::plan);
    // The folder of --plan arrives in out, the same field that --out fills; so does the folder of
    // --run-job below.
    EXPECT_EQ(plan.chosen.out, "p");
    // Without dieharder the engines' jobs alone make the plan.
    EXPECT_EQ(parse({"--battery", "none", "--plan", "p"}).outcome, parsed_command_line::run);
    const parsed_command_line collect = parse({"--collect", "p"});
    ASSERT_EQ(collect.outcome, parsed_command_line::run) << collect.message;
    EXPECT_EQ(collect.chosen.mode, report_mode::collect);
    // The default, checked so that the true of the next command line is known to come from
    // --strict.
    EXPECT_FALSE(collect.chosen.strict);
    // A collected report may be gated too.
    const parsed_command_line strict = parse({"--strict", "--collect", "p"});
    ASSERT_EQ(strict.outcome, parsed_command_line::run) << strict.message;
    EXPECT_TRUE(strict.chosen.strict);
    // The same key is given twice, after "--" and without it; only the first may be accepted.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--run-job", "p", "--", "-x.stream.d0"}, {"--run-job=p", "-x.stream.d0"}}) {
        const parsed_command_line job = parse(arguments);
        // Tells the two cases apart by position: in the first the argument at index 1 is the
        // folder "p", in the second it is already the key.
        if (arguments[1] == "-x.stream.d0") {
            // Without "--" a key that begins with '-' reads as an option.
            EXPECT_EQ(job.outcome, parsed_command_line::bad);
            continue;
        }
        ASSERT_EQ(job.outcome, parsed_command_line::run) << job.message;
        EXPECT_EQ(job.chosen.mode, report_mode::run_job);
        EXPECT_EQ(job.chosen.out, "p");
        EXPECT_EQ(job.chosen.job, "-x.stream.d0");
    }
    // A key that does not begin with '-' needs no "--" before it.
    EXPECT_EQ(parse({"--run-job", "p", "tesk_nrandom.sample.d0"}).chosen.job, "tesk_nrandom.sample.d0");
}

TEST(options_test, engine_length_and_practrand)
{
    // 2^30 bytes, or 1 GiB, when --to is not given.
    EXPECT_EQ(parse({}).chosen.to, uint64_t{1} << 30);
    // Empty means that the option was not given, which is distinct from the word "none" checked
    // below.
    EXPECT_EQ(parse({}).chosen.practrand, "");
    const parsed_command_line parsed = parse({"--to", "64MiB", "--practrand=none"});
    ASSERT_EQ(parsed.outcome, parsed_command_line::run);
    // 64 * 2^20 = 67108864 bytes; a number without a unit, as in the next use of --to, counts
    // bytes.
    EXPECT_EQ(parsed.chosen.to, uint64_t{64} << 20);
    EXPECT_EQ(parsed.chosen.practrand, "none");
    EXPECT_EQ(parse({"--to", "1048576"}).chosen.to, uint64_t{1} << 20);
    EXPECT_EQ(parse({"--practrand", "/opt/RNG_test"}).chosen.practrand, "/opt/RNG_test");
}

TEST(options_test, help)
{
    EXPECT_EQ(parse({"--help"}).outcome, parsed_command_line::help);
    // The short form works too, and a generator name before it does not stop it.
    EXPECT_EQ(parse({"crt_rand", "-h"}).outcome, parsed_command_line::help);
    // Nothing after it counts.
    EXPECT_EQ(parse({"--help", "--frobnicate", "nosuch"}).outcome, parsed_command_line::help);
}

TEST(options_test, bad_usage_says_what_is_wrong)
{
    // The underscore is there because case is a keyword.
    struct case_ {
        std::vector<std::string> arguments;
        std::string message;
    };
    // Each entry pairs a command line with its whole message, so a change of wording in the parser
    // has to be made here too. The last entries spell out all generator names in table order and
    // must follow any change to that table. Limits are tried one past their end: 1001 epochs,
    // 1000001 seconds, a name of 41 characters.
    const case_ cases[] = {
        {{"--frobnicate"}, "unknown option '--frobnicate'"},
        {{"--frobnicate=3"}, "unknown option '--frobnicate=3'"},
        {{"-x"}, "unknown option '-x'"},
        {{"--out"}, "option '--out' needs a value"},
        {{"--epochs"}, "option '--epochs' needs a value"},
        {{"--help=me"}, "option '--help' takes no value"},
        {{"--out="}, "--out needs a directory"},
        {{"--battery", "medium"}, "--battery takes brief, full or none, not \"medium\""},
        {{"--jobs", "0"}, "--jobs takes a whole number from 1 to 4096, not \"0\""},
        {{"--jobs", "-1"}, "--jobs takes a whole number from 1 to 4096, not \"-1\""},
        {{"--epochs", "2x"}, "--epochs takes a whole number from 1 to 1000, not \"2x\""},
        {{"--epochs", "1001"}, "--epochs takes a whole number from 1 to 1000, not \"1001\""},
        {{"--timeout", "1000001"}, "--timeout takes a whole number of seconds from 1 to 1000000, not \"1000001\""},
        {{"--stream", "nameless"}, "--stream takes NAME=COMMAND or NAME:W=COMMAND, not \"nameless\""},
        {{"--stream", "x:24=cat"}, "--stream: the word width of \"x\" is \"24\", not 8, 16, 32 or 64"},
        {{"--stream", "x:=cat"}, "--stream: the word width of \"x\" is \"\", not 8, 16, 32 or 64"},
        {{"--stream", ":32=cat"}, "--stream: the name before '=' is empty"},
        {{"--stream", "=cat /dev/urandom"}, "--stream: the name before '=' is empty"},
        {{"--stream", "my gen=cat /dev/urandom"},
         "--stream: the name \"my gen\" holds ' '; a name holds only letters, digits and _.@+-"},
        {{"--stream", "a/b=cat"}, "--stream: the name \"a/b\" holds '/'; a name holds only letters, digits and _.@+-"},
        {{"--stream", std::string(41, 'x') + "=cat"},
         "--stream: the name \"" + std::string(41, 'x') + "\" is longer than 40 characters"},
        {{"--stream", "x= "}, "--stream: the command of \"x\" is empty"},
        {{"--stream", "x=cat", "--stream=x=yes"}, "--stream: the name \"x\" is given twice"},
        {{"pd_rand", "--stream", "pd_rand=cat"},
         "--stream: the name \"pd_rand\" is a generator of the suite; give the stream another name"},
        {{"--stream", "pd_rand=cat /dev/urandom"},
         "--stream: the name \"pd_rand\" is a generator of the suite; give the stream another name"},
        {{"--plan", "a", "--collect", "b"},
         "--plan, --collect and --run-job are each a whole run: give one of them, once"},
        {{"--plan", "a", "--plan", "b"},
         "--plan, --collect and --run-job are each a whole run: give one of them, once"},
        {{"--plan", "a\nb"},
         "--plan: the folder's name holds a newline, which no line of a job list or of a scheduler's script can hold"},
        {{"--plan", "a\tb"},
         "--plan: the folder's name holds a control character, which no line of a job list or of a scheduler's "
         "script can hold"},
        {{"--collect", "a", "crt_rand"},
         "--collect DIR takes nothing else but --strict and --detail: the plan in DIR says what to report"},
        {{"--collect", "a", "--epochs", "1"},
         "--collect DIR takes nothing else but --strict and --detail: the plan in DIR says what to report"},
        {{"--collect="}, "--collect needs a directory"},
        {{"--run-job", "a"}, "--run-job DIR KEY takes a KEY of DIR/jobs.txt and nothing else"},
        {{"--run-job", "a", "k", "l"}, "--run-job DIR KEY takes one KEY, a job of DIR/jobs.txt"},
        {{"--run-job", "a", "k", "--epochs", "1"}, "--run-job DIR KEY takes a KEY of DIR/jobs.txt and nothing else"},
        {{"crt_rand", "--run-job", "a", "k"},
         "--run-job DIR KEY takes nothing else: the plan in DIR says what the job is"},
        {{"--stream", "x=cat", "--stream", "x.spectrum=cat"},
         "--stream: the name \"x.spectrum\" would take x's spectrum file, x.spectrum.png"},
        {{"crt_rand", "--stream", "crt_rand.spectrum=cat"},
         "--stream: the name \"crt_rand.spectrum\" would take crt_rand's spectrum file, crt_rand.spectrum.png"},
        // What stands first on the line is reported first.
        {{"--jobs", "0", "--frobnicate"}, "--jobs takes a whole number from 1 to 4096, not \"0\""},
        {{"crt_rand", "nosuch"},
         "no such generator: nosuch; the generators are: original_nrandom, fixed_nrandom, tesk_nrandom, "
         "tesk_nrandom_opt, crt_rand, crt_rand_asm, crt_rand_asm_opt, pd_rand_base_div, pd_rand_base_mul, "
         "pd_rand, csp_rand"},
        {{"--", "--help"},
         "no such generator: --help; the generators are: original_nrandom, fixed_nrandom, "
         "tesk_nrandom, tesk_nrandom_opt, crt_rand, crt_rand_asm, crt_rand_asm_opt, "
         "pd_rand_base_div, pd_rand_base_mul, pd_rand, csp_rand"},
        {{"-"},
         "no such generator: -; the generators are: original_nrandom, fixed_nrandom, "
         "tesk_nrandom, tesk_nrandom_opt, crt_rand, crt_rand_asm, crt_rand_asm_opt, "
         "pd_rand_base_div, pd_rand_base_mul, pd_rand, csp_rand"},
    };
    // The checks are expectations, so one wrong message does not stop the rest of the table. The
    // expected message is printed with a wrong outcome, as it is what tells which entry failed.
    for (const case_& c : cases) {
        const parsed_command_line parsed = parse(c.arguments);
        EXPECT_EQ(parsed.outcome, parsed_command_line::bad) << c.message;
        EXPECT_EQ(parsed.message, c.message);
    }
}

}  // namespace
